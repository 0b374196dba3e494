/*
 * Serves the page's requests to pin, edit, delete and clear history items. Each handler takes its
 * arguments and states from the call and passes them to a function that works on the database
 * under its lock. That lock is released when the function returns, so the deleting handlers send
 * their event without holding it. Pinning and editing send no event here and answer with the item
 * read back from the database.
 */
#include "commands/item_commands.h"

#include "clipboard/content_hash.h"
#include "commands/history_events.h"
#include "commands/item_json.h"
#include "commands/pasteboard_writer.h"
#include "core/unicode_whitespace.h"
#include "persistence/image_files.h"
#include "persistence/repository.h"

namespace quorvane::commands {

namespace {

using persistence::ClipboardItem;
using persistence::DbState;

// "id required" for an id of nothing but white space.
Result<void> require_id(const std::string& id) {
  // Trims only for this check; the callers go on with the id as given, spaces included.
  if (trim_unicode_whitespace(id).empty()) return fail(AppError::invalid_input("id required"));
  return {};
}

nlohmann::json count_result(std::int64_t count) { return count; }

void run_set_item_pinned(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto pinned = call.arg(call.args().boolean("pinned"));
  if (!pinned) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  respond_item(call, set_item_pinned(*db, *id, *pinned));
}

void run_delete_item(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto states = call.states<DbState, AppPaths>("db", "paths");
  if (!states) return;
  auto [db, paths] = *std::move(states);
  auto deleted = delete_item(*db, *paths, *id);
  // The event's own failure is ignored: the row is already gone, and the answer reports the
  // deletion alone.
  if (deleted) (void)emit_items_deleted(call.app());
  call.answer(deleted);
}

using BulkDelete = Result<std::int64_t> (*)(DbState&, const AppPaths&);

// Shared by both clearing commands, which differ in `remove`. A count of 0 leaves nothing new to
// show, so no event goes out; the count is answered either way.
void run_bulk_delete(CommandCall& call, BulkDelete remove) {
  auto states = call.states<DbState, AppPaths>("db", "paths");
  if (!states) return;
  auto [db, paths] = *std::move(states);
  auto removed = remove(*db, *paths);
  if (removed && *removed > 0) (void)emit_items_deleted(call.app());
  call.answer(removed, count_result);
}

void run_clear_unpinned_history(CommandCall& call) { run_bulk_delete(call, clear_unpinned_history); }

// A purged secret that the program's own write still holds leaves the pasteboard too.
void run_purge_secrets(CommandCall& call) {
  // Answers the call first, so nothing the pasteboard step does can alter the count. That step is
  // left out without an error when one of its three states is absent.
  run_bulk_delete(call, purge_secrets);
  auto db = call.try_state<DbState>();
  auto gate = call.try_state<CaptureGate>();
  auto pasteboard = call.try_state<platform::Pasteboard>();
  if (db && gate && pasteboard) (void)clear_purged_secrets(*gate, *db, *pasteboard);
}

void run_update_item_text(CommandCall& call) {
  auto id = call.arg(call.args().text("id"));
  if (!id) return;
  auto text = call.arg(call.args().text("text"));
  if (!text) return;
  auto db = call.state<DbState>("db");
  if (!db) return;
  respond_item(call, update_item_text(*db, *id, *text));
}

constexpr CommandEntry kItemCommands[] = {
    {"set_item_pinned", run_set_item_pinned},
    {"delete_item", run_delete_item},
    {"clear_unpinned_history", run_clear_unpinned_history},
    {"purge_secrets", run_purge_secrets},
    {"update_item_text", run_update_item_text},
};

}  // namespace

Result<ClipboardItem> set_item_pinned(DbState& db, const std::string& id, bool pinned) {
  if (auto valid = require_id(id); !valid) return fail(std::move(valid.error()));
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  auto changed = persistence::set_pinned_flag(guard->connection(), id, pinned);
  if (!changed) return fail(std::move(changed.error()));
  if (!*changed) return fail(AppError::not_found());
  // Read under the same guard as the write, so the answer shows this call's result and not a later
  // command's change.
  return persistence::reread_item(guard->connection(), id, "pin missing row");
}

Result<void> delete_item(DbState& db, const AppPaths& paths, const std::string& id) {
  if (auto valid = require_id(id); !valid) return valid;
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  // The row is read first because its image path is still needed after the row has gone.
  auto item = persistence::get_item(guard->connection(), id);
  if (!item) return fail(std::move(item.error()));
  if (!*item) return fail(AppError::not_found());
  auto deleted = persistence::delete_item_row(guard->connection(), id);
  if (!deleted) return fail(std::move(deleted.error()));
  if (!*deleted) return fail(AppError::not_found());
  // The file goes last: were it removed first and the row's deletion then failed, the item would
  // remain without its picture.
  return persistence::remove_image_file(paths.data_dir, (*item)->image_path);
}

Result<std::int64_t> clear_unpinned_history(DbState& db, const AppPaths& paths) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  return persistence::clear_unprotected_items(guard->connection(), paths.data_dir);
}

Result<std::int64_t> purge_secrets(DbState& db, const AppPaths& paths) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  return persistence::purge_sensitive_items(guard->connection(), paths.data_dir);
}

Result<ClipboardItem> update_item_text(DbState& db, const std::string& id, const std::string& text) {
  auto guard = db.lock();
  if (!guard) return fail(std::move(guard.error()));
  // Tested after the lock, so a poisoned lock is reported even for an empty text. A single space
  // counts as text and is stored.
  if (text.empty()) return fail(AppError::invalid_input("text required"));
  auto item = persistence::get_item(guard->connection(), id);
  if (!item) return fail(std::move(item.error()));
  if (!*item) return fail(AppError::not_found());
  // The kind comes from the stored row, so the item must be read before the hash can be made.
  const std::string hash = clipboard::compute_content_hash(persistence::item_kind_name((*item)->kind), text);
  if (auto replaced = persistence::replace_item_text(guard->connection(), id, text, hash); !replaced) {
    return fail(std::move(replaced.error()));
  }
  return persistence::reread_item(guard->connection(), id, "update missing row");
}

CommandTable item_commands() { return kItemCommands; }

}  // namespace quorvane::commands
