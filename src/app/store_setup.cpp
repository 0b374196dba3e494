/*
 * Opens the history store and tidies it before handing out the connection, words an open failure
 * for the user, and reads the onboarding setting under the DbState lock. The folder has to exist
 * before the store can be opened in it.
 */
#include "app/store_setup.h"

#include "app/data_folder.h"
#include "persistence/image_files.h"
#include "persistence/repository.h"
#include "persistence/settings.h"
#include "persistence/store.h"

namespace quorvane::app {

Result<persistence::Connection> open_tidied_store(const AppPaths& paths) {
  if (auto created = create_store_dir(paths); !created) return fail(std::move(created.error()));
  auto db = persistence::open_history_store(paths.data_dir / kStoreFileName);
  if (!db) return db;
  (void)persistence::purge_expired_secrets(*db, paths.data_dir);
  (void)persistence::trim_retention(*db, paths.data_dir);
  // The limit is read from the store itself, so this needs the open connection. Orphan images are
  // removed last, which also catches files whose rows the purge and the trims have just deleted.
  const auto limit = persistence::read_history_limit(*db).value_or(persistence::kDefaultHistoryLimit);
  (void)persistence::trim_history(*db, limit, paths.data_dir);
  (void)persistence::remove_orphan_image_files(*db, paths.data_dir);
  return db;
}

std::string store_failure_text(const AppError& error, const AppPaths& paths) {
  std::string text = error.display();
  if (error.kind() == AppError::Kind::Database) {
    text += " (" + (paths.data_dir / kStoreFileName).string() + ": " + error.message() + ")";
  }
  return text;
}

bool onboarding_pending(persistence::DbState& db) {
  auto guard = db.lock();
  if (!guard) return true;
  return !persistence::get_bool_setting(guard->connection(), "onboarding_complete", false).value_or(false);
}

}  // namespace quorvane::app
