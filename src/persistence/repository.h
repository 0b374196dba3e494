#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/result.h"
#include "persistence/clipboard_item.h"
#include "persistence/item_row.h"
#include "persistence/sqlite.h"

// The rows of `clipboard_items`. Every function expects the caller to hold the DbState lock for the whole call,
// file work included. "Unprotected" items are those neither pinned nor in any collection.

namespace quorvane::persistence {

// Stores a capture: bumps the newest row when its content hash matches (copy count + 1, new last-copied time,
// nothing else changes), else inserts a new row, writing the PNG (if any) into `images_dir` first. A secret
// gets an expiry 300 s ahead unless `secret_policy` names another policy than "expire_5m". Gives the stored item.
Result<ClipboardItem> insert_or_bump_item(Connection& db, NewClipboardItem item,
                                          const std::optional<std::filesystem::path>& images_dir);

// Stores `text` as the recognised text of the item with `id`. Gives false when there is no such item (it was
// deleted while its text was being recognised).
Result<bool> store_ocr_text(Connection& db, std::string_view id, std::string_view text);

// The item with `id`, or nothing when there is none.
Result<std::optional<ClipboardItem>> get_item(Connection& db, std::string_view id);

// Keeps the newest max(limit, 1) unprotected items and deletes the other unprotected ones, then their image
// files (failures to remove a file are ignored). Gives the number of rows deleted.
Result<std::int64_t> trim_history(Connection& db, std::int64_t limit, const std::filesystem::path& data_dir);

// Deletes the unprotected items last copied more than `retention_days` days ago, then their image files;
// nothing when retention is 0. Gives the number of rows deleted.
Result<std::int64_t> trim_retention(Connection& db, const std::filesystem::path& data_dir);

// Deletes every item whose secret expiry has passed, protected or not, then their image files. Gives the number
// of rows deleted.
Result<std::int64_t> purge_expired_secrets(Connection& db, const std::filesystem::path& data_dir);

}  // namespace quorvane::persistence
