#pragma once

#include <string>

#include "core/app_paths.h"
#include "core/result.h"
#include "persistence/db_state.h"
#include "persistence/sqlite.h"

namespace quorvane::app {

// Creates the data folder, opens and prepares "quorvane.sqlite3" in it, then tidies the store before anyone else
// can reach it: purges expired secrets, trims by retention days, then to the stored history limit (500 when it
// cannot be read), and removes image files that no row names. Tidying failures are ignored. Fails with "failed to create app data dir: ..." or the store's
// database error.
Result<persistence::Connection> open_tidied_store(const AppPaths& paths);

// The text set-up fails with when the store cannot be opened: the error's display text, and for a database error
// the store's path and SQLite's reason after it, so the user knows which file to move or fix:
// "database error (/home/u/.local/share/com.quorvane.app/quorvane.sqlite3: database is locked)".
std::string store_failure_text(const AppError& error, const AppPaths& paths);

// Onboarding is pending unless `onboarding_complete` reads exactly "true"; a missing row, a failed read and a
// poisoned lock all count as pending.
bool onboarding_pending(persistence::DbState& db);

}  // namespace quorvane::app
