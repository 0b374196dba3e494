/*
 * Puts a stored item back on the pasteboard in two steps: a check under the database lock, then
 * the write.
 */
#include "commands/clipboard_keeper.h"

#include "commands/pasteboard_writer.h"
#include "core/timestamp.h"
#include "persistence/repository.h"

namespace quorvane::commands {

Result<bool> keep_copy_after_owner_left(std::string_view item_id, persistence::DbState& db, const AppPaths& paths,
                                        clipboard::monitor::CaptureGate& gate, platform::Pasteboard& pasteboard) {
  {
    // The guard lives only in this block, so the lock is released before the writer, which is
    // given the DbState itself, starts.
    auto guard = db.lock();
    if (!guard) return fail(std::move(guard.error()));
    auto newest = persistence::get_newest_item(guard->connection());
    if (!newest) return fail(std::move(newest.error()));
    // An empty store and a newer item are ordinary outcomes, answered with false and not with an
    // error.
    if (!*newest || (*newest)->id != item_id) return false;
    const auto& expires = (*newest)->secret_expires_at;
    // An expiry equal to the present moment already counts as passed.
    if (expires && *expires <= format_timestamp(utc_now())) return false;
  }
  auto written = write_item_to_pasteboard(item_id, db, paths, gate, pasteboard);
  if (!written) return fail(std::move(written.error()));
  return true;
}

}  // namespace quorvane::commands
