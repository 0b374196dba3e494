#pragma once

#include <string_view>

#include "core/result.h"
#include "persistence/clipboard_item.h"
#include "persistence/sqlite.h"

namespace quorvane::persistence {

// The 20 columns of `clipboard_items` in column order: every SELECT that `map_item_row` reads names them so.
inline constexpr std::string_view kItemColumns =
    "id, content_hash, kind, plain_text, rich_text, image_path, source_app_id, source_app_name, created_at, "
    "last_copied_at, copy_count, is_pinned, is_sensitive, byte_size, device_origin, color_hex, link_title, "
    "secret_kind, secret_expires_at, ocr_text";

// The item in the current row of `row`, a statement selecting kItemColumns. Fails with AppError::database when
// a column does not hold its type. Non-zero flags are true; an empty `ocr_text` is none; `image_abs_path` is left
// empty.
Result<ClipboardItem> map_item_row(const Statement& row);

}  // namespace quorvane::persistence
