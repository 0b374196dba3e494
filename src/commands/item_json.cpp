#include "commands/item_json.h"

#include <optional>
#include <string>

#include "commands/json_list.h"

namespace quorvane::commands {

namespace {

nlohmann::ordered_json text_or_null(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json item_list_json(const std::vector<persistence::ClipboardItem>& values) {
  return json_list(values, clipboard_item_json);
}

}  // namespace

nlohmann::ordered_json clipboard_item_json(const persistence::ClipboardItem& item) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["id"] = item.id;
  json["content_hash"] = item.content_hash;
  json["kind"] = persistence::item_kind_name(item.kind);
  json["plain_text"] = text_or_null(item.plain_text);
  json["rich_text"] = text_or_null(item.rich_text);
  json["image_path"] = text_or_null(item.image_path);
  if (item.image_abs_path) json["image_abs_path"] = *item.image_abs_path;
  json["source_app_id"] = text_or_null(item.source_app_id);
  json["source_app_name"] = text_or_null(item.source_app_name);
  json["created_at"] = item.created_at;
  json["last_copied_at"] = item.last_copied_at;
  json["copy_count"] = item.copy_count;
  json["is_pinned"] = item.is_pinned;
  json["is_sensitive"] = item.is_sensitive;
  json["byte_size"] = item.byte_size;
  json["device_origin"] = text_or_null(item.device_origin);
  json["color_hex"] = text_or_null(item.color_hex);
  json["link_title"] = text_or_null(item.link_title);
  json["secret_kind"] = text_or_null(item.secret_kind);
  json["secret_expires_at"] = text_or_null(item.secret_expires_at);
  json["ocr_text"] = text_or_null(item.ocr_text);
  return json;
}

void respond_item(CommandCall& call, const Result<persistence::ClipboardItem>& item) {
  call.answer(item, clipboard_item_json);
}

void respond_item_list(CommandCall& call, const Result<std::vector<persistence::ClipboardItem>>& items) {
  call.answer(items, item_list_json);
}

}  // namespace quorvane::commands
