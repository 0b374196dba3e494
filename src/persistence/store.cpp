#include "persistence/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>

#include "core/os_error.h"
#include "persistence/migrations.h"

namespace quorvane::persistence {

namespace {

constexpr std::string_view kVersionQuery = "SELECT COALESCE(MAX(version), 0) FROM schema_migrations";
constexpr std::string_view kRecordMigration =
    "INSERT OR IGNORE INTO schema_migrations (version, applied_at) VALUES (?1, datetime('now'))";
constexpr std::string_view kSeedSetting = "INSERT OR IGNORE INTO settings (key, value) VALUES (?1, ?2)";

struct DefaultSetting {
  std::string_view key;
  std::string_view value;
};

constexpr std::array<DefaultSetting, 19> kDefaultSettings{{
    {"capture_enabled", "true"},
    {"global_shortcut", "Alt+Shift+V"},
    {"history_limit", "500"},
    {"retention_days", "30"},
    {"paste_behavior", "copy_and_attempt_paste"},
    {"show_in_menu_bar", "true"},
    {"appearance", "dark"},
    {"onboarding_complete", "false"},
    {"theme", "black"},
    {"darkness", "82"},
    {"compact_mode", "false"},
    {"open_delay", "0"},
    {"secret_policy", "expire_5m"},
    {"save_from_iphone", "true"},
    {"launch_at_login", "false"},
    {"notch_hover_open", "true"},
    {"notch_hover_seconds", "0"},
    {"auto_update", "false"},
    {"multi_paste_separator", "newline"},
}};

// The store keeps clipboard contents, secrets among them, in clear text: a file we create is private to its
// owner. SQLite gives the -wal and -shm files the database file's mode. An existing file keeps its mode.
Result<void> create_private_file_if_missing(const std::filesystem::path& path) {
  const std::string_view name = path.native();
  // URI names and in-memory databases are not plain file paths.
  if (name.empty() || name == ":memory:" || name.starts_with("file:")) return {};
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    if (errno == EEXIST) return {};
    return fail(AppError::database(SQLITE_CANTOPEN, "create store file: " + os_error_text(errno)));
  }
  // The umask can only narrow the mode; set it exactly anyway.
  const int chmod_result = ::fchmod(fd, S_IRUSR | S_IWUSR);
  const int chmod_errno = errno;
  ::close(fd);
  if (chmod_result != 0) {
    return fail(AppError::database(SQLITE_CANTOPEN, "protect store file: " + os_error_text(chmod_errno)));
  }
  return {};
}

// The stored schema version; any failure to read it counts as 0.
std::int32_t read_schema_version(Connection& db) {
  auto statement = db.prepare(kVersionQuery);
  if (!statement) return 0;
  auto row = statement->step();
  if (!row || !*row) return 0;
  auto version = statement->column_int64(0);
  if (!version || *version < INT32_MIN || *version > INT32_MAX) return 0;
  return static_cast<std::int32_t>(*version);
}

// A damaged page anywhere refuses the store: opening reads only the pages it needs, and every later write to a
// damaged one would fail with nothing said. quick_check answers one row "ok" for a sound file.
Result<void> check_store(Connection& db) {
  auto statement = db.prepare("PRAGMA quick_check(1)");
  if (!statement) return fail(std::move(statement.error()));
  auto row = statement->step();
  if (!row) return fail(std::move(row.error()));
  auto verdict = *row ? statement->column_text(0) : Result<std::string>(std::string());
  if (!verdict || *verdict != "ok") return fail(AppError::database(SQLITE_CORRUPT, "database disk image is malformed"));
  return {};
}

Result<void> apply_migration(Connection& db, std::string_view script, std::int32_t version) {
  if (auto done = db.exec_script(script); !done) return done;
  if (auto done = record_migration(db, version); !done) return done;
  return seed_default_settings(db);
}

}  // namespace

Result<void> record_migration(Connection& db, std::int32_t version) {
  auto statement = db.prepare(kRecordMigration);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind(1, std::int64_t{version}); !bound) return bound;
  return statement->run();
}

Result<void> seed_default_settings(Connection& db) {
  auto statement = db.prepare(kSeedSetting);
  if (!statement) return fail(std::move(statement.error()));
  for (const auto& setting : kDefaultSettings) {
    if (auto done = statement->reset(); !done) return done;
    if (auto done = statement->bind_all(setting.key, setting.value); !done) return done;
    if (auto done = statement->run(); !done) return done;
  }
  return {};
}

Result<Connection> open_history_store(const std::filesystem::path& path) {
  if (auto created = create_private_file_if_missing(path); !created) return fail(std::move(created.error()));
  auto db = Connection::open(path);
  if (!db) return db;
  if (auto checked = check_store(*db); !checked) return fail(std::move(checked.error()));
  if (auto done = db->exec_script(kPragmas); !done) return fail(std::move(done.error()));
  if (auto done = db->exec_script(kCreateSchemaMigrations); !done) return fail(std::move(done.error()));

  const std::int32_t version = read_schema_version(*db);
  if (version <= 0) {
    if (auto done = apply_migration(*db, kMigration1, kSchemaVersion1); !done) return fail(std::move(done.error()));
  }
  if (version <= 1) {
    if (auto done = apply_migration(*db, kMigration2, kSchemaVersion2); !done) return fail(std::move(done.error()));
  }
  if (auto done = seed_default_settings(*db); !done) return fail(std::move(done.error()));
  return db;
}

}  // namespace quorvane::persistence
