#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Marks the item with `id` as a secret of `kind` found after it was stored (in the recognised text of its
// image): sensitive, expiring as the secret policy has a new secret expire (at once under "dont_save", so that
// the next purge removes it). Gives false when there is no such item.
Result<bool> mark_item_secret(Connection& db, std::string_view id, std::string_view kind);

// Stores `text` as the recognised text of the item with `id`; the empty text records a recognition that found no
// text (the row mapping reads it as none). Gives false when there is no such item (it was deleted while its text
// was being recognised).
Result<bool> store_ocr_text(Connection& db, std::string_view id, std::string_view text);

// An image item and its stored PNG path (relative to the data folder).
struct StoredImage {
  std::string id;
  std::string image_path;
};

// The images created before `created_before` (a stored timestamp) whose text recognition never finished: no
// recognised text, not even the empty one that records a recognition that found none. Newest copy first.
Result<std::vector<StoredImage>> list_unrecognised_images(Connection& db, std::string_view created_before);

// The item with `id`, or nothing when there is none.
Result<std::optional<ClipboardItem>> get_item(Connection& db, std::string_view id);

// The item copied last (latest `last_copied_at`), or nothing in an empty store.
Result<std::optional<ClipboardItem>> get_newest_item(Connection& db);

// The item `id` just written; its row missing is Internal `missing` ("insert missing row").
Result<ClipboardItem> reread_item(Connection& db, std::string_view id, std::string_view missing);

// Keeps the newest max(limit, 1) unprotected items and deletes the other unprotected ones, then their image
// files (failures to remove a file are ignored). Gives the number of rows deleted.
Result<std::int64_t> trim_history(Connection& db, std::int64_t limit, const std::filesystem::path& data_dir);

// Deletes the unprotected items last copied more than `retention_days` days ago, then their image files;
// nothing when retention is 0. Gives the number of rows deleted.
Result<std::int64_t> trim_retention(Connection& db, const std::filesystem::path& data_dir);

// Deletes every item whose secret expiry has passed, protected or not, then their image files. Gives the number
// of rows deleted.
Result<std::int64_t> purge_expired_secrets(Connection& db, const std::filesystem::path& data_dir);

// What a history listing filters by; an absent or blank value is no filter. Values are trimmed of Unicode white
// space; `query` matches, ASCII case ignored, anywhere in the text, source application name, recognised text or
// link title, with percent signs, underscores and backslashes matching only themselves.
struct HistoryFilter {
  std::optional<std::string> query;
  std::optional<std::string> kind;
  std::optional<std::string> origin;
  std::optional<std::string> collection_id;
};

// The number of items a listing gives at most: `limit` held to 1..1000.
std::int64_t clamp_list_limit(std::int64_t limit);

// The LIKE pattern for a search text: "%" + the text with "\\", "%" and "_" escaped by a backslash + "%";
// nothing for a text that is empty once trimmed.
std::optional<std::string> search_pattern(std::string_view query);

// How many characters of its text and of its recognised text a listed item carries: what its card can show.
inline constexpr std::int64_t kListedTextChars = 2048;

// The items that pass `filter`, newest copy first, at most clamp_list_limit(limit) of them, in short form: the
// text and the recognised text cut to their first kListedTextChars characters, no HTML, and the byte size of the
// whole. A long text matches `query` anywhere, not only in the part listed.
Result<std::vector<ClipboardItem>> search_history(Connection& db, std::int64_t limit, const HistoryFilter& filter);

// The pinned items, newest copy first, at most `limit` of them (the caller clamps), in the short form above.
Result<std::vector<ClipboardItem>> query_pinned_items(Connection& db, std::int64_t limit);

// Sets the pin flag of the item `id`; false when no row has that id.
Result<bool> set_pinned_flag(Connection& db, std::string_view id, bool pinned);

// Deletes the row of `id` (its memberships go with it); false when no row has that id. Its image file stays.
Result<bool> delete_item_row(Connection& db, std::string_view id);

// Deletes every item that is neither pinned nor in a collection, then their image files (failures to remove a
// file are ignored). Gives the number of rows deleted.
Result<std::int64_t> clear_unprotected_items(Connection& db, const std::filesystem::path& data_dir);

// Deletes every unpinned sensitive item, in collections or not, then their image files. Gives the number of rows
// deleted.
Result<std::int64_t> purge_sensitive_items(Connection& db, const std::filesystem::path& data_dir);

// Replaces the text of item `id`: `plain_text`, its byte size and content hash; `rich_text` becomes NULL and
// every other column stays.
Result<void> replace_item_text(Connection& db, std::string_view id, std::string_view text,
                               std::string_view content_hash);

}  // namespace quorvane::persistence
