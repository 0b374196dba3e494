/*
 * Reads and changes the rows of clipboard_items and keeps the image files in step with them. A
 * capture either counts up the newest row or writes a file and then a row; trims and purges go
 * through one helper that deletes rows first and files second. A file can therefore outlive its
 * row, until the orphan sweep removes it. Functions that run several statements rely on the caller
 * to keep other users off the connection in between. Timestamps are compared as text, so stored
 * values must sort as text in time order.
 */
#include "persistence/repository.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/ascii.h"
#include "core/timestamp.h"
#include "core/unicode_whitespace.h"
#include "core/uuid.h"
#include "persistence/image_files.h"
#include "persistence/settings.h"
#include "persistence/statement_steps.h"

namespace quorvane::persistence {

namespace {

using namespace std::chrono_literals;

constexpr auto kSecretLifetime = 300s;
constexpr auto kSecondsPerDay = 86400s;
constexpr std::int64_t kMaxListedItems = 1000;

// The columns come from kItemColumns because map_item_row reads them by position.
const std::string kSelectItemById = "SELECT " + std::string(kItemColumns) + " FROM clipboard_items WHERE id = ?1";
const std::string kSelectNewestItem =
    "SELECT " + std::string(kItemColumns) + " FROM clipboard_items ORDER BY last_copied_at DESC LIMIT 1";

constexpr std::string_view kBumpItem =
    "UPDATE clipboard_items SET copy_count = copy_count + 1, last_copied_at = ?1 WHERE id = ?2";
constexpr std::string_view kStoreOcrText = "UPDATE clipboard_items SET ocr_text = ?1 WHERE id = ?2";
// NULL in ocr_text means that no recognition has been recorded; an empty text means one ran and
// found nothing, so such an image is not listed again.
constexpr std::string_view kSelectUnrecognisedImages =
    "SELECT id, image_path FROM clipboard_items WHERE kind = 'image' AND image_path IS NOT NULL "
    "AND ocr_text IS NULL AND created_at < ?1 ORDER BY last_copied_at DESC";
constexpr std::string_view kMarkItemSecret =
    "UPDATE clipboard_items SET is_sensitive = 1, secret_kind = ?2, secret_expires_at = ?3 WHERE id = ?1";
// Values are bound in number order, not column order: rich_text is the fifth column but takes ?16,
// the last argument insert_item passes. ?8 fills both created_at and last_copied_at, so a new row
// starts with equal times, a count of 1, no pin and no recognised text.
constexpr std::string_view kInsertItem =
    "INSERT INTO clipboard_items (id, content_hash, kind, plain_text, rich_text, image_path, source_app_id, "
    "source_app_name, created_at, last_copied_at, copy_count, is_pinned, is_sensitive, byte_size, device_origin, "
    "color_hex, link_title, secret_kind, secret_expires_at, ocr_text) "
    "VALUES (?1, ?2, ?3, ?4, ?16, ?5, ?6, ?7, ?8, ?8, 1, 0, ?9, ?10, ?11, ?12, ?13, ?14, ?15, NULL)";

// The items that the trims and clear_unprotected_items may delete: neither pinned nor in a collection.
constexpr std::string_view kUnprotected = "is_pinned = 0 AND id NOT IN (SELECT item_id FROM collection_items)";

constexpr std::string_view kCountItems = "SELECT COUNT(*) FROM clipboard_items";
// SQLite takes OFFSET only after a LIMIT, and a negative LIMIT means no limit, so this gives the
// unprotected rows after the newest ?1. With ?1 = 3 and five unprotected rows, the two oldest
// match. The delete below repeats the condition, order and offset so that both pick the same rows.
const std::string kSelectTrimmedImages = "SELECT image_path FROM clipboard_items WHERE " + std::string(kUnprotected) +
                                         " ORDER BY last_copied_at DESC LIMIT -1 OFFSET ?1";
const std::string kDeleteTrimmed = "DELETE FROM clipboard_items WHERE id IN (SELECT id FROM clipboard_items WHERE " +
                                   std::string(kUnprotected) + " ORDER BY last_copied_at DESC LIMIT -1 OFFSET ?1)";

const std::string kSelectAgedImages =
    "SELECT image_path FROM clipboard_items WHERE " + std::string(kUnprotected) + " AND last_copied_at < ?1";
const std::string kDeleteAged =
    "DELETE FROM clipboard_items WHERE " + std::string(kUnprotected) + " AND last_copied_at < ?1";

// Pins and collections do not count here: an expired secret goes even when it is pinned. Rows
// without an expiry are left alone.
constexpr std::string_view kSelectExpiredImages =
    "SELECT image_path FROM clipboard_items WHERE secret_expires_at IS NOT NULL AND secret_expires_at < ?1";
constexpr std::string_view kDeleteExpired =
    "DELETE FROM clipboard_items WHERE secret_expires_at IS NOT NULL AND secret_expires_at < ?1";

// The history search, as one text of 19 lines. Like the pinned listing it gives the short form of an item: the
// start of its texts and no HTML.
constexpr std::string_view kSearchHistory =
    R"(SELECT i.id, i.content_hash, i.kind, substr(i.plain_text, 1, ?6), NULL, i.image_path,
                    i.source_app_id, i.source_app_name, i.created_at, i.last_copied_at,
                    i.copy_count, i.is_pinned, i.is_sensitive, i.byte_size,
                    i.device_origin, i.color_hex, i.link_title, i.secret_kind,
                    i.secret_expires_at, substr(i.ocr_text, 1, ?6)
             FROM clipboard_items i
             WHERE (?1 IS NULL
                    OR i.plain_text LIKE ?1 ESCAPE '\'
                    OR IFNULL(i.source_app_name, '') LIKE ?1 ESCAPE '\'
                    OR IFNULL(i.ocr_text, '') LIKE ?1 ESCAPE '\'
                    OR IFNULL(i.link_title, '') LIKE ?1 ESCAPE '\')
               AND (?2 IS NULL OR i.kind = ?2)
               AND (?3 IS NULL OR i.device_origin = ?3)
               AND (?4 IS NULL OR EXISTS (
                    SELECT 1 FROM collection_items ci
                    WHERE ci.item_id = i.id AND ci.collection_id = ?4
               ))
             ORDER BY i.last_copied_at DESC
             LIMIT ?5)";

// Keeps the column order of kItemColumns, with NULL standing in for rich_text, so that
// map_item_row can read this short form too. ?1 is the row limit and ?2 the length at which the
// texts are cut.
constexpr std::string_view kSelectPinned =
    R"(SELECT id, content_hash, kind, substr(plain_text, 1, ?2), NULL, image_path,
                    source_app_id, source_app_name, created_at, last_copied_at,
                    copy_count, is_pinned, is_sensitive, byte_size,
                    device_origin, color_hex, link_title, secret_kind,
                    secret_expires_at, substr(ocr_text, 1, ?2)
             FROM clipboard_items
             WHERE is_pinned = 1
             ORDER BY last_copied_at DESC
             LIMIT ?1)";

constexpr std::string_view kSetPinned = "UPDATE clipboard_items SET is_pinned = ?1 WHERE id = ?2";
constexpr std::string_view kDeleteItem = "DELETE FROM clipboard_items WHERE id = ?1";
// rich_text is cleared because it would still hold the markup of the old text. The hash changes
// with the text, since insert_or_bump_item compares it with that of the next capture.
constexpr std::string_view kReplaceText = R"(UPDATE clipboard_items
             SET plain_text = ?1, byte_size = ?2, content_hash = ?3, rich_text = NULL
             WHERE id = ?4)";

// Must stay the same condition as the one written out in kPurgeSensitive: this one picks the files
// to remove, the other the rows to delete.
constexpr std::string_view kPurgeCondition = "is_sensitive = 1 AND is_pinned = 0";
constexpr std::string_view kPurgeSensitive = "DELETE FROM clipboard_items WHERE is_sensitive = 1 AND is_pinned = 0";

std::string image_paths_where(std::string_view condition) {
  return "SELECT image_path FROM clipboard_items WHERE " + std::string(condition);
}
std::string delete_where(std::string_view condition) {
  return "DELETE FROM clipboard_items WHERE " + std::string(condition);
}

// `id` is bound as ?1 when given; a query without parameters is called without it. No row is a
// success holding an empty optional, which keeps "not found" apart from a database error.
Result<std::optional<ClipboardItem>> read_one_item(Connection& db, std::string_view sql,
                                                   std::optional<std::string_view> id) {
  auto statement = db.prepare(sql);
  if (!statement) return fail(std::move(statement.error()));
  if (id) {
    if (auto bound = statement->bind(1, *id); !bound) return fail(std::move(bound.error()));
  }
  auto row = statement->step();
  if (!row) return fail(std::move(row.error()));
  if (!*row) return std::optional<ClipboardItem>();
  auto item = map_item_row(*statement);
  if (!item) return fail(std::move(item.error()));
  return std::optional<ClipboardItem>(std::move(*item));
}

// Moving last_copied_at to now keeps the row at the head of the history. It is then read again so
// that the caller gets the count as stored.
Result<ClipboardItem> bump_item(Connection& db, const std::string& id) {
  if (auto done = run_statement(db, kBumpItem, format_timestamp(utc_now()), id); !done) {
    return fail(std::move(done.error()));
  }
  return reread_item(db, id, "bump missing row");
}

// The expiry of a new secret under the stored policy: 300 s from now for "expire_5m" or no policy row.
Result<std::optional<std::string>> secret_expiry(Connection& db) {
  auto policy = read_secret_policy(db);
  if (!policy) return fail(std::move(policy.error()));
  // Any other policy gives no expiry and no error; mark_item_secret deals with "dont_save" itself
  // before it comes here.
  if (*policy != kDefaultSecretPolicy) return std::optional<std::string>();
  return std::optional<std::string>(format_timestamp(utc_now() + kSecretLifetime));
}

Result<ClipboardItem> insert_item(Connection& db, NewClipboardItem item,
                                  const std::optional<std::filesystem::path>& images_dir) {
  const UtcTime now = utc_now();
  // The id is made first because it names both the row and the image file.
  auto id = new_uuid_v4();
  if (!id) return fail(std::move(id.error()));
  const std::string timestamp = format_timestamp(now);

  std::optional<std::string> image_path;
  if (item.png_bytes) {
    if (!images_dir) return fail(AppError::internal("images dir required for image capture"));
    // The file is written before the row, so a row is not stored for an image that failed to be
    // written. If a later step fails, the file stays without a row until remove_orphan_image_files
    // runs.
    auto written = write_image_file(*images_dir, *id, *item.png_bytes);
    if (!written) return fail(std::move(written.error()));
    image_path = std::move(*written);
  }

  std::optional<std::string> expires_at;
  if (item.secret_kind) {
    auto expiry = secret_expiry(db);
    if (!expiry) return fail(std::move(expiry.error()));
    expires_at = std::move(*expiry);
  }

  const std::int64_t is_sensitive = item.secret_kind ? 1 : 0;
  if (auto done = run_statement(db, kInsertItem, *id, item.content_hash, item_kind_name(item.kind), item.plain_text,
                                image_path, item.source_app_id, item.source_app_name, timestamp, is_sensitive,
                                item.byte_size, item.device_origin, item.color_hex, item.link_title, item.secret_kind,
                                expires_at, item.rich_text);
      !done) {
    return fail(std::move(done.error()));
  }
  return reread_item(db, *id, "insert missing row");
}

// Collects the image paths that `select_sql` gives for `parameters`, deletes the rows of `delete_sql` with the
// same parameters, then removes the collected files, ignoring failures. Gives the number of rows deleted.
template <class... Parameters>
Result<std::int64_t> delete_rows_and_images(Connection& db, std::string_view select_sql, std::string_view delete_sql,
                                            const std::filesystem::path& data_dir, const Parameters&... parameters) {
  // The paths must be read before the delete, as they vanish with the rows. The inner block ends
  // the select statement's life before the delete runs on the same connection.
  std::vector<std::string> image_paths;
  {
    auto select = db.prepare(select_sql);
    if (!select) return fail(std::move(select.error()));
    if constexpr (sizeof...(Parameters) > 0) {
      if (auto bound = select->bind_all(parameters...); !bound) return fail(std::move(bound.error()));
    }
    for (;;) {
      auto row = select->step();
      if (!row) return fail(std::move(row.error()));
      if (!*row) break;
      // NULL means no image; a value that is not text cannot name a file and is skipped.
      if (auto path = select->column_optional_text(0); path && *path) image_paths.push_back(std::move(**path));
    }
  }

  // When the delete fails, no file has been touched yet and the rows keep their images.
  auto deleted = run_changes(db, delete_sql, parameters...);
  if (!deleted) return fail(std::move(deleted.error()));

  // remove_image_file checks the form of each path, so a row that holds something like "../a.png"
  // is deleted without touching a file.
  for (const auto& path : image_paths) (void)remove_image_file(data_dir, path);
  return *deleted;
}

// The text trimmed of Unicode white space, or nothing when that leaves it empty.
std::optional<std::string> trimmed_or_nothing(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = trim_unicode_whitespace(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace

Result<bool> mark_item_secret(Connection& db, std::string_view id, std::string_view kind) {
  auto policy = read_secret_policy(db);
  if (!policy) return fail(std::move(policy.error()));
  std::optional<std::string> expires_at;
  // The row already exists, so "dont_save" is carried out by an expiry of this very moment:
  // purge_expired_secrets deletes the row once its own timestamp is later than this one.
  if (*policy == "dont_save") {
    expires_at = format_timestamp(utc_now());
  } else {
    auto expiry = secret_expiry(db);
    if (!expiry) return fail(std::move(expiry.error()));
    expires_at = std::move(*expiry);
  }
  return run_changes_any(db, kMarkItemSecret, id, kind, expires_at);
}

Result<bool> store_ocr_text(Connection& db, std::string_view id, std::string_view text) {
  return run_changes_any(db, kStoreOcrText, text, id);
}

Result<std::vector<StoredImage>> list_unrecognised_images(Connection& db, std::string_view created_before) {
  auto statement = db.prepare(kSelectUnrecognisedImages);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind_all(created_before); !bound) return fail(std::move(bound.error()));
  return map_rows<StoredImage>(*statement, [](const Statement& row) -> Result<StoredImage> {
    auto id = row.column_text(0);
    if (!id) return fail(std::move(id.error()));
    auto path = row.column_text(1);
    if (!path) return fail(std::move(path.error()));
    return StoredImage{std::move(*id), std::move(*path)};
  });
}

Result<std::optional<ClipboardItem>> get_item(Connection& db, std::string_view id) {
  return read_one_item(db, kSelectItemById, id);
}

Result<std::optional<ClipboardItem>> get_newest_item(Connection& db) {
  return read_one_item(db, kSelectNewestItem, std::nullopt);
}

// `missing` becomes the error text when the row is not there. Callers use this right after writing
// a row, where its absence is an internal error and not an empty result.
Result<ClipboardItem> reread_item(Connection& db, std::string_view id, std::string_view missing) {
  auto item = get_item(db, id);
  if (!item) return fail(std::move(item.error()));
  if (!*item) return fail(AppError::internal(std::string(missing)));
  return std::move(**item);
}

Result<ClipboardItem> insert_or_bump_item(Connection& db, NewClipboardItem item,
                                          const std::optional<std::filesystem::path>& images_dir) {
  // Only the newest row is compared, so copying A, B, A gives three rows, while A, A gives one
  // with a copy_count of 2. On a bump the rest of the new item, its image bytes included, is
  // dropped and no file is written.
  auto newest = read_one_item(db, kSelectNewestItem, std::nullopt);
  if (!newest) return fail(std::move(newest.error()));
  if (*newest && (*newest)->content_hash == item.content_hash) return bump_item(db, (*newest)->id);
  return insert_item(db, std::move(item), images_dir);
}

Result<std::int64_t> trim_history(Connection& db, std::int64_t limit, const std::filesystem::path& data_dir) {
  // A limit of 0 or below acts as 1, so the newest unprotected item is kept.
  const std::int64_t offset = limit < 1 ? 1 : limit;
  // A history no longer than the limit has nothing to trim; counting is far cheaper than the trim's ordered scan,
  // which runs at every capture.
  {
    auto statement = db.prepare(kCountItems);
    if (!statement) return fail(std::move(statement.error()));
    auto row = statement->step();
    if (!row) return fail(std::move(row.error()));
    auto rows = statement->column_int64(0);
    if (!rows) return fail(std::move(rows.error()));
    // The count includes protected rows, so it can let a needless trim run but cannot skip a
    // needed one. With a limit of 3 and five rows, two of them pinned, the trim runs and finds
    // nothing past the third unprotected row.
    if (*rows <= offset) return 0;
  }
  return delete_rows_and_images(db, kSelectTrimmedImages, kDeleteTrimmed, data_dir, offset);
}

Result<std::int64_t> trim_retention(Connection& db, const std::filesystem::path& data_dir) {
  auto days = read_retention_days(db);
  if (!days) return fail(std::move(days.error()));
  // Zero or a negative number of days turns the age limit off.
  if (*days <= 0) return 0;
  // For 7 days the cutoff lies 604,800 s back. Age counts from the last copy and not from
  // creation, so a bump renews an item.
  const std::string cutoff = format_timestamp(utc_now() - *days * kSecondsPerDay);
  return delete_rows_and_images(db, kSelectAgedImages, kDeleteAged, data_dir, cutoff);
}

Result<std::int64_t> purge_expired_secrets(Connection& db, const std::filesystem::path& data_dir) {
  // The clock is read once for both the select and the delete: with two readings, a row could
  // expire in between and be deleted without its image path having been collected.
  const std::string now = format_timestamp(utc_now());
  return delete_rows_and_images(db, kSelectExpiredImages, kDeleteExpired, data_dir, now);
}

// A limit of 0 gives 1 and 5,000 gives 1,000. The lower bound also keeps a negative limit from
// SQLite, which would read it as no limit.
std::int64_t clamp_list_limit(std::int64_t limit) { return std::clamp<std::int64_t>(limit, 1, kMaxListedItems); }

std::optional<std::string> search_pattern(std::string_view query) {
  const std::string_view text = trim_unicode_whitespace(query);
  // A blank query gives no pattern, which switches the search's text condition off.
  if (text.empty()) return std::nullopt;
  std::string pattern = "%";
  pattern.reserve(text.size() + 2);
  for (const char c : text) {
    // The backslash is the character named by ESCAPE in kSearchHistory. The query 50%_a becomes
    // %50\%\_a% and so matches those signs literally. Going byte by byte is enough, as the three
    // special characters are ASCII and cannot occur inside a longer UTF-8 character.
    if (c == '\\' || c == '%' || c == '_') pattern.push_back('\\');
    pattern.push_back(c);
  }
  pattern.push_back('%');
  return pattern;
}

// SQLite refuses a LIKE pattern longer than this many bytes (its compile-time ceiling, which no connection can
// raise).
constexpr std::size_t kLikePatternLimit = 50'000;

// The search for a longer query: each "<column> LIKE ?1 ESCAPE '\'" of the search becomes
// "instr(lower(<column>), ?1) > 0", ?1 being the trimmed query with ASCII capitals lowered. SQLite's lower() folds
// ASCII letters only, so this matches exactly what LIKE with the escaped pattern matches.
const std::string& long_query_search() {
  // Built on first use and kept for the life of the process, so a view of it stays valid.
  static const std::string statement = [] {
    std::string text(kSearchHistory);
    const std::string_view like = " LIKE ?1 ESCAPE '\\'";
    for (std::size_t at = text.find(like); at != std::string::npos; at = text.find(like, at)) {
      // The column expression runs from the nearest "OR " on the left up to the LIKE. This needs
      // the text conditions in kSearchHistory to follow an "OR " directly and to hold no "OR " of
      // their own.
      const std::size_t start = text.rfind("OR ", at) + 3;
      const std::string column = text.substr(start, at - start);
      const std::string match = "instr(lower(" + column + "), ?1) > 0";
      text.replace(start, at + like.size() - start, match);
      // The replacement differs in length from what it replaced, so the next search starts right
      // behind it.
      at = start + match.size();
    }
    return text;
  }();
  return statement;
}

Result<std::vector<ClipboardItem>> search_history(Connection& db, std::int64_t limit, const HistoryFilter& filter) {
  std::optional<std::string> pattern = filter.query ? search_pattern(*filter.query) : std::nullopt;
  // The length that counts is the pattern's, with its two outer "%" and its escapes: 49,998 plain
  // bytes still go through LIKE, while a query of 25,000 "%" signs makes 50,002 bytes and takes
  // the other statement.
  const bool long_query = pattern && pattern->size() > kLikePatternLimit;
  // instr looks for literal text, so the query is taken afresh without wildcards and escapes, and
  // lowered because the statement lowers the columns.
  if (long_query) pattern = ascii_lowered(trim_unicode_whitespace(*filter.query));
  auto statement = db.prepare(long_query ? std::string_view(long_query_search()) : kSearchHistory);
  if (!statement) return fail(std::move(statement.error()));
  // Bound in order as ?1 to ?6. A missing or blank filter is bound as NULL, for which its
  // condition in the statement holds for all rows.
  if (auto bound =
          statement->bind_all(pattern, trimmed_or_nothing(filter.kind), trimmed_or_nothing(filter.origin),
                              trimmed_or_nothing(filter.collection_id), clamp_list_limit(limit), kListedTextChars);
      !bound) {
    return fail(std::move(bound.error()));
  }
  return map_rows<ClipboardItem>(*statement, map_item_row);
}

Result<std::vector<ClipboardItem>> query_pinned_items(Connection& db, std::int64_t limit) {
  auto statement = db.prepare(kSelectPinned);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind_all(limit, kListedTextChars); !bound) return fail(std::move(bound.error()));
  return map_rows<ClipboardItem>(*statement, map_item_row);
}

Result<bool> set_pinned_flag(Connection& db, std::string_view id, bool pinned) {
  return run_changes_any(db, kSetPinned, std::int64_t{pinned ? 1 : 0}, id);
}

// Deletes the row alone: unlike the trims and purges, it does not touch the image file the row
// names.
Result<bool> delete_item_row(Connection& db, std::string_view id) { return run_changes_any(db, kDeleteItem, id); }

Result<std::int64_t> clear_unprotected_items(Connection& db, const std::filesystem::path& data_dir) {
  return delete_rows_and_images(db, image_paths_where(kUnprotected), delete_where(kUnprotected), data_dir);
}

// Unlike clear_unprotected_items, this spares pinned items but not the members of a collection.
Result<std::int64_t> purge_sensitive_items(Connection& db, const std::filesystem::path& data_dir) {
  return delete_rows_and_images(db, image_paths_where(kPurgeCondition), kPurgeSensitive, data_dir);
}

Result<void> replace_item_text(Connection& db, std::string_view id, std::string_view text,
                               std::string_view content_hash) {
  // byte_size is the length in bytes, not characters: "é" in UTF-8 counts as 2. The hash is stored
  // as given, so the caller must pass the one that belongs to the new text.
  return run_statement(db, kReplaceText, text, static_cast<std::int64_t>(text.size()), content_hash, id);
}

}  // namespace quorvane::persistence
