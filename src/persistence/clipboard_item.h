#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persistence/item_kind.h"

namespace quorvane::persistence {

// One capture as the clipboard monitor hands it to `insert_or_bump_item`. It carries no sensitivity flag and
// no expiry: the store derives both from `secret_kind` and the secret policy.
struct NewClipboardItem {
  std::string content_hash;  // 64 lower-case hex digits
  std::optional<std::string> plain_text;
  std::optional<std::vector<std::uint8_t>> png_bytes;  // the normalised PNG of an image
  std::optional<std::string> color_hex;
  std::optional<std::string> link_title;
  std::optional<std::string> device_origin;
  std::optional<std::string> secret_kind;
  std::optional<std::string> source_app_id;
  std::optional<std::string> source_app_name;
  std::optional<std::string> rich_text;
  std::int64_t byte_size = 0;
  ItemKind kind = ItemKind::Text;
};

// One row of `clipboard_items`, its 20 columns in column order, plus `image_abs_path`, which no column holds:
// the row mapping leaves it empty and the history listing fills it.
struct ClipboardItem {
  std::string id;
  std::string content_hash;
  ItemKind kind = ItemKind::Unsupported;
  std::optional<std::string> plain_text;
  std::optional<std::string> rich_text;
  std::optional<std::string> image_path;  // "images/<id>.png", relative to the data folder
  std::optional<std::string> source_app_id;
  std::optional<std::string> source_app_name;
  std::string created_at;
  std::string last_copied_at;
  std::int64_t copy_count = 1;
  bool is_pinned = false;
  bool is_sensitive = false;
  std::int64_t byte_size = 0;
  std::optional<std::string> device_origin;
  std::optional<std::string> color_hex;
  std::optional<std::string> link_title;
  std::optional<std::string> secret_kind;
  std::optional<std::string> secret_expires_at;
  std::optional<std::string> ocr_text;
  std::optional<std::string> image_abs_path;

  bool operator==(const ClipboardItem&) const = default;
};

}  // namespace quorvane::persistence
