#pragma once

#include <cstdint>
#include <filesystem>

#include "core/result.h"
#include "persistence/sqlite.h"

namespace quorvane::persistence {

// Opens (creating when missing) the history store at `path`, refuses it when SQLite's quick check finds a damaged
// page ("database disk image is malformed"), and brings it to the current schema: foreign keys
// on, WAL journal, migrations 1 and 2 as the stored version needs, then the settings seed. A store file that
// does not exist yet is created readable and writable by its owner only. Any failure is AppError::database; what
// ran before it stays in the file. Call once, before any thread uses the store.
Result<Connection> open_history_store(const std::filesystem::path& path);

// Records `version` as applied now; a version already recorded keeps its row unchanged.
Result<void> record_migration(Connection& db, std::int32_t version);

// Inserts every default setting whose key has no row, in the fixed seed order; stored values are never
// overwritten. Stops at the first failure.
Result<void> seed_default_settings(Connection& db);

}  // namespace quorvane::persistence
