#pragma once

#include <cstdint>
#include <string>

#include "commands/command_entry.h"
#include "core/app_paths.h"
#include "core/result.h"
#include "persistence/clipboard_item.h"
#include "persistence/db_state.h"

// Changing single history items and clearing many: each holds the DbState lock for all its statements and file
// removals; a poisoned lock gives "internal error: database lock poisoned" and changes nothing.

namespace quorvane::commands {

// Pins or unpins the item `id` (used exactly as given) and gives it as stored afterwards. An id of only white
// space is "invalid input: id required" before the lock is taken; no such item is "item not found".
Result<persistence::ClipboardItem> set_item_pinned(persistence::DbState& db, const std::string& id, bool pinned);

// Deletes the item `id` with its memberships, then its image file. "id required" as above; no such item is
// "item not found". A failure to remove the file is the answer although the row is gone.
Result<void> delete_item(persistence::DbState& db, const AppPaths& paths, const std::string& id);

// Deletes every item that is neither pinned nor in a collection, then their image files; gives how many rows went.
Result<std::int64_t> clear_unpinned_history(persistence::DbState& db, const AppPaths& paths);

// Deletes every unpinned item marked sensitive, members of collections included, then their image files; gives
// how many rows went.
Result<std::int64_t> purge_secrets(persistence::DbState& db, const AppPaths& paths);

// Replaces the item's text (not trimmed; the empty text is "invalid input: text required"): a new content hash
// over its kind name and the text, the text's byte size, no rich text; every other column stays. Gives the item
// as stored afterwards; no such item is "item not found".
Result<persistence::ClipboardItem> update_item_text(persistence::DbState& db, const std::string& id,
                                                    const std::string& text);

// set_item_pinned, delete_item, clear_unpinned_history, purge_secrets, update_item_text.
CommandTable item_commands();

}  // namespace quorvane::commands
