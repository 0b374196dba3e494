/*
 * Turns one result row into an item by column position, so the statement's column order must match
 * the reads here. The caller steps the statement; this code only reads its current row.
 */
#include "persistence/item_row.h"

#include <optional>
#include <utility>

#include "persistence/take_result.h"

namespace quorvane::persistence {

Result<ClipboardItem> map_item_row(const Statement& row) {
  ClipboardItem item;
  std::string kind;
  std::int64_t is_pinned = 0;
  std::int64_t is_sensitive = 0;
  std::optional<AppError> error;
  // The chain stops at the first column that fails, leaving its error for the return below. The
  // kind and the two flags go through locals because their stored forms, a name and integers, are
  // converted only after all the reads have succeeded.
  const bool ok =
      take(row.column_text(0), item.id, error) && take(row.column_text(1), item.content_hash, error) &&
      take(row.column_text(2), kind, error) && take(row.column_optional_text(3), item.plain_text, error) &&
      take(row.column_optional_text(4), item.rich_text, error) &&
      take(row.column_optional_text(5), item.image_path, error) &&
      take(row.column_optional_text(6), item.source_app_id, error) &&
      take(row.column_optional_text(7), item.source_app_name, error) &&
      take(row.column_text(8), item.created_at, error) && take(row.column_text(9), item.last_copied_at, error) &&
      take(row.column_int64(10), item.copy_count, error) && take(row.column_int64(11), is_pinned, error) &&
      take(row.column_int64(12), is_sensitive, error) && take(row.column_int64(13), item.byte_size, error) &&
      take(row.column_optional_text(14), item.device_origin, error) &&
      take(row.column_optional_text(15), item.color_hex, error) &&
      take(row.column_optional_text(16), item.link_title, error) &&
      take(row.column_optional_text(17), item.secret_kind, error) &&
      take(row.column_optional_text(18), item.secret_expires_at, error) &&
      take(row.column_optional_text(19), item.ocr_text, error);
  if (!ok) return fail(std::move(*error));
  // An empty recognised text is the record of a recognition that found no text.
  if (item.ocr_text && item.ocr_text->empty()) item.ocr_text.reset();
  // An unknown name does not fail the row: it becomes Unsupported.
  item.kind = parse_item_kind(kind);
  item.is_pinned = is_pinned != 0;
  item.is_sensitive = is_sensitive != 0;
  return item;
}

}  // namespace quorvane::persistence
