#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "commands/command_entry.h"
#include "core/app_paths.h"
#include "core/result.h"
#include "persistence/clipboard_item.h"
#include "persistence/db_state.h"
#include "persistence/repository.h"

// Reading the history as the page shows it: `list_history` and `list_pinned` list items in short form (the start
// of their texts, no HTML; see search_history), and `get_item` gives one item whole.

namespace quorvane::commands {

// The history under the DbState lock, in short form, newest copy first, filtered by `filter`: at most `limit` items when it is
// given, else the stored history limit (500 when it cannot be read), held to 1..1000 either way. Image items get
// their absolute path under the data folder of `paths` (none without `paths`).
Result<std::vector<persistence::ClipboardItem>> list_history_locked(persistence::DbState& db, const AppPaths* paths,
                                                                    std::optional<std::int64_t> limit,
                                                                    const persistence::HistoryFilter& filter);

// The pinned items in short form, newest copy first: at most `limit` (500 when absent), held to 1..1000, with absolute image
// paths as above.
Result<std::vector<persistence::ClipboardItem>> list_pinned(persistence::DbState& db, const AppPaths* paths,
                                                            std::optional<std::int64_t> limit);

// The item `id` whole, with its absolute image path as above; NotFound ("item not found") when there is none.
Result<persistence::ClipboardItem> get_whole_item(persistence::DbState& db, const AppPaths* paths,
                                                  std::string_view id);

// Sets `image_abs_path` of every item whose stored image path passes validate_image_path to the data folder of
// `paths` joined with it (invalid UTF-8 replaced); other items are left as they are. Reads no file.
void attach_image_abs_paths(const AppPaths* paths, std::vector<persistence::ClipboardItem>& items);

// list_history, list_pinned, get_item.
CommandTable history_commands();

}  // namespace quorvane::commands
