#include "persistence/repository.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/timestamp.h"
#include "core/uuid.h"
#include "persistence/image_files.h"
#include "persistence/settings.h"

namespace quorvane::persistence {

namespace {

using namespace std::chrono_literals;

constexpr auto kSecretLifetime = 300s;
constexpr auto kSecondsPerDay = 86400s;

const std::string kSelectItemById = "SELECT " + std::string(kItemColumns) + " FROM clipboard_items WHERE id = ?1";
const std::string kSelectNewestItem =
    "SELECT " + std::string(kItemColumns) + " FROM clipboard_items ORDER BY last_copied_at DESC LIMIT 1";

constexpr std::string_view kBumpItem =
    "UPDATE clipboard_items SET copy_count = copy_count + 1, last_copied_at = ?1 WHERE id = ?2";
constexpr std::string_view kStoreOcrText = "UPDATE clipboard_items SET ocr_text = ?1 WHERE id = ?2";
constexpr std::string_view kInsertItem =
    "INSERT INTO clipboard_items (id, content_hash, kind, plain_text, rich_text, image_path, source_app_id, "
    "source_app_name, created_at, last_copied_at, copy_count, is_pinned, is_sensitive, byte_size, device_origin, "
    "color_hex, link_title, secret_kind, secret_expires_at, ocr_text) "
    "VALUES (?1, ?2, ?3, ?4, ?16, ?5, ?6, ?7, ?8, ?8, 1, 0, ?9, ?10, ?11, ?12, ?13, ?14, ?15, NULL)";

constexpr std::string_view kSelectTrimmedImages =
    "SELECT image_path FROM clipboard_items "
    "WHERE is_pinned = 0 AND id NOT IN (SELECT item_id FROM collection_items) "
    "ORDER BY last_copied_at DESC LIMIT -1 OFFSET ?1";
constexpr std::string_view kDeleteTrimmed =
    "DELETE FROM clipboard_items WHERE id IN (SELECT id FROM clipboard_items "
    "WHERE is_pinned = 0 AND id NOT IN (SELECT item_id FROM collection_items) "
    "ORDER BY last_copied_at DESC LIMIT -1 OFFSET ?1)";

constexpr std::string_view kSelectAgedImages =
    "SELECT image_path FROM clipboard_items "
    "WHERE is_pinned = 0 AND id NOT IN (SELECT item_id FROM collection_items) AND last_copied_at < ?1";
constexpr std::string_view kDeleteAged =
    "DELETE FROM clipboard_items "
    "WHERE is_pinned = 0 AND id NOT IN (SELECT item_id FROM collection_items) AND last_copied_at < ?1";

constexpr std::string_view kSelectExpiredImages =
    "SELECT image_path FROM clipboard_items WHERE secret_expires_at IS NOT NULL AND secret_expires_at < ?1";
constexpr std::string_view kDeleteExpired =
    "DELETE FROM clipboard_items WHERE secret_expires_at IS NOT NULL AND secret_expires_at < ?1";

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

// The item just written under `id`; `missing` names the Internal error when its row is gone.
Result<ClipboardItem> reread_item(Connection& db, std::string_view id, std::string_view missing) {
  auto item = get_item(db, id);
  if (!item) return fail(std::move(item.error()));
  if (!*item) return fail(AppError::internal(std::string(missing)));
  return std::move(**item);
}

Result<ClipboardItem> bump_item(Connection& db, const std::string& id) {
  auto statement = db.prepare(kBumpItem);
  if (!statement) return fail(std::move(statement.error()));
  if (auto done = statement->bind_all(format_timestamp(utc_now()), id); !done) return fail(std::move(done.error()));
  if (auto done = statement->run(); !done) return fail(std::move(done.error()));
  return reread_item(db, id, "bump missing row");
}

// The expiry of a new secret under the stored policy: 300 s from now for "expire_5m" or no policy row.
Result<std::optional<std::string>> secret_expiry(Connection& db) {
  auto policy = read_secret_policy(db);
  if (!policy) return fail(std::move(policy.error()));
  if (*policy != kDefaultSecretPolicy) return std::optional<std::string>();
  return std::optional<std::string>(format_timestamp(utc_now() + kSecretLifetime));
}

Result<ClipboardItem> insert_item(Connection& db, NewClipboardItem item,
                                  const std::optional<std::filesystem::path>& images_dir) {
  const UtcTime now = utc_now();
  auto id = new_uuid_v4();
  if (!id) return fail(std::move(id.error()));
  const std::string timestamp = format_timestamp(now);

  std::optional<std::string> image_path;
  if (item.png_bytes) {
    if (!images_dir) return fail(AppError::internal("images dir required for image capture"));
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

  auto statement = db.prepare(kInsertItem);
  if (!statement) return fail(std::move(statement.error()));
  const std::int64_t is_sensitive = item.secret_kind ? 1 : 0;
  if (auto done = statement->bind_all(*id, item.content_hash, item_kind_name(item.kind), item.plain_text, image_path,
                                      item.source_app_id, item.source_app_name, timestamp, is_sensitive, item.byte_size,
                                      item.device_origin, item.color_hex, item.link_title, item.secret_kind, expires_at,
                                      item.rich_text);
      !done) {
    return fail(std::move(done.error()));
  }
  if (auto done = statement->run(); !done) return fail(std::move(done.error()));
  return reread_item(db, *id, "insert missing row");
}

// Collects the image paths that `select_sql` gives for `parameter`, deletes the rows of `delete_sql` with the
// same parameter, then removes the collected files, ignoring failures. Gives the number of rows deleted.
template <class Parameter>
Result<std::int64_t> delete_rows_and_images(Connection& db, std::string_view select_sql, std::string_view delete_sql,
                                            const Parameter& parameter, const std::filesystem::path& data_dir) {
  std::vector<std::string> image_paths;
  {
    auto select = db.prepare(select_sql);
    if (!select) return fail(std::move(select.error()));
    if (auto bound = select->bind(1, parameter); !bound) return fail(std::move(bound.error()));
    for (;;) {
      auto row = select->step();
      if (!row) return fail(std::move(row.error()));
      if (!*row) break;
      // NULL means no image; a value that is not text cannot name a file and is skipped.
      if (auto path = select->column_optional_text(0); path && *path) image_paths.push_back(std::move(**path));
    }
  }

  auto remove = db.prepare(delete_sql);
  if (!remove) return fail(std::move(remove.error()));
  if (auto bound = remove->bind(1, parameter); !bound) return fail(std::move(bound.error()));
  if (auto done = remove->run(); !done) return fail(std::move(done.error()));
  const std::int64_t deleted = db.changes();

  for (const auto& path : image_paths) (void)remove_image_file(data_dir, path);
  return deleted;
}

}  // namespace

Result<bool> store_ocr_text(Connection& db, std::string_view id, std::string_view text) {
  auto statement = db.prepare(kStoreOcrText);
  if (!statement) return fail(std::move(statement.error()));
  if (auto bound = statement->bind_all(text, id); !bound) return fail(std::move(bound.error()));
  if (auto done = statement->run(); !done) return fail(std::move(done.error()));
  return db.changes() > 0;
}

Result<std::optional<ClipboardItem>> get_item(Connection& db, std::string_view id) {
  return read_one_item(db, kSelectItemById, id);
}

Result<ClipboardItem> insert_or_bump_item(Connection& db, NewClipboardItem item,
                                          const std::optional<std::filesystem::path>& images_dir) {
  auto newest = read_one_item(db, kSelectNewestItem, std::nullopt);
  if (!newest) return fail(std::move(newest.error()));
  if (*newest && (*newest)->content_hash == item.content_hash) return bump_item(db, (*newest)->id);
  return insert_item(db, std::move(item), images_dir);
}

Result<std::int64_t> trim_history(Connection& db, std::int64_t limit, const std::filesystem::path& data_dir) {
  const std::int64_t offset = limit < 1 ? 1 : limit;
  return delete_rows_and_images(db, kSelectTrimmedImages, kDeleteTrimmed, offset, data_dir);
}

Result<std::int64_t> trim_retention(Connection& db, const std::filesystem::path& data_dir) {
  auto days = read_retention_days(db);
  if (!days) return fail(std::move(days.error()));
  if (*days <= 0) return 0;
  const std::string cutoff = format_timestamp(utc_now() - *days * kSecondsPerDay);
  return delete_rows_and_images(db, kSelectAgedImages, kDeleteAged, cutoff, data_dir);
}

Result<std::int64_t> purge_expired_secrets(Connection& db, const std::filesystem::path& data_dir) {
  const std::string now = format_timestamp(utc_now());
  return delete_rows_and_images(db, kSelectExpiredImages, kDeleteExpired, now, data_dir);
}

}  // namespace quorvane::persistence
