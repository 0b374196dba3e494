#pragma once

#include <ostream>

#include "core/app_paths.h"

namespace quorvane::app {

// Takes over the earlier edition's history store, only while "quorvane.sqlite3" does not exist in the data
// folder:
// - "tillmere.sqlite3" in the data folder is renamed to "quorvane.sqlite3" (with its "-wal" journal, so that
//   committed changes not yet checkpointed come along) and made readable by its owner only; a failed rename is
//   ignored;
// - otherwise "tillmere.sqlite3" (and its "-wal") of the sibling folder "com.tillmere.app" is copied in, and then
//   every regular file of that folder's "images" not yet present in the images folder. The copies are readable by
//   their owner only, like the rest of the history. Existing files are never overwritten and the legacy folder
//   is left as it is. A failed store copy leaves no partial file and writes one line
//   "legacy_db_copy_failed: <error>" to `diagnostics`; the image copy stops silently at its first failure.
void take_over_legacy_store(const AppPaths& paths, std::ostream& diagnostics);

}  // namespace quorvane::app
