/*
 * Turns history items into JSON text and answers calls with it. The single item and the list go
 * through the same item writer, so both give the same keys in the same order. The text is appended
 * straight to one string, and the responders hand it to the call as finished JSON, or pass on the
 * error.
 */
#include "commands/item_json.h"

#include "commands/json_text.h"

namespace quorvane::commands {

namespace {

void append_item(std::string& out, const persistence::ClipboardItem& item) {
  // Its destructor writes the closing brace when this function returns, so the list may add its
  // comma straight after.
  json_text::ObjectWriter object(out);
  object.string("id", item.id);
  object.string("content_hash", item.content_hash);
  object.string("kind", persistence::item_kind_name(item.kind));
  object.optional_string("plain_text", item.plain_text);
  object.optional_string("rich_text", item.rich_text);
  object.optional_string("image_path", item.image_path);
  if (item.image_abs_path) object.string("image_abs_path", *item.image_abs_path);
  object.optional_string("source_app_id", item.source_app_id);
  object.optional_string("source_app_name", item.source_app_name);
  object.string("created_at", item.created_at);
  object.string("last_copied_at", item.last_copied_at);
  object.integer("copy_count", item.copy_count);
  object.boolean("is_pinned", item.is_pinned);
  object.boolean("is_sensitive", item.is_sensitive);
  object.integer("byte_size", item.byte_size);
  object.optional_string("device_origin", item.device_origin);
  object.optional_string("color_hex", item.color_hex);
  object.optional_string("link_title", item.link_title);
  object.optional_string("secret_kind", item.secret_kind);
  object.optional_string("secret_expires_at", item.secret_expires_at);
  object.optional_string("ocr_text", item.ocr_text);
}

// The JSON text of an item's fixed parts, without its texts.
constexpr std::size_t kItemOverhead = 600;

std::size_t text_size(const std::optional<std::string>& text) { return text ? text->size() : 0; }

}  // namespace

std::string clipboard_item_json(const persistence::ClipboardItem& item) {
  std::string out;
  append_item(out, item);
  return out;
}

std::string clipboard_item_list_json(const std::vector<persistence::ClipboardItem>& items) {
  // Starts with the two brackets. Two items with 100 and 50 bytes of text reserve 2 + 600 + 100 +
  // 600 + 50 = 1352 bytes. This is an estimate only: escapes can make the text longer, and the
  // string then grows by itself.
  std::size_t expected = 2;
  for (const auto& item : items) {
    expected += kItemOverhead + text_size(item.plain_text) + text_size(item.rich_text) + text_size(item.ocr_text);
  }
  std::string out;
  out.reserve(expected);
  out.push_back('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The comma goes before every item but the first, so an empty list gives [].
    if (i > 0) out.push_back(',');
    append_item(out, items[i]);
  }
  out.push_back(']');
  return out;
}

void respond_item(CommandCall& call, const Result<persistence::ClipboardItem>& item) {
  if (item) {
    call.resolve_json_text(clipboard_item_json(*item));
  } else {
    call.fail(item.error());
  }
}

void respond_item_list(CommandCall& call, const Result<std::vector<persistence::ClipboardItem>>& items) {
  if (items) {
    call.resolve_json_text(clipboard_item_list_json(*items));
  } else {
    call.fail(items.error());
  }
}

}  // namespace quorvane::commands
