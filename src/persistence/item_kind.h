#pragma once

#include <string_view>

namespace quorvane::persistence {

// The kind of a history item, stored in `clipboard_items.kind` by name.
enum class ItemKind { Text, Url, Image, Color, RichText, FileReference, Snippet, Unsupported };

// "text", "url", "image", "color", "rich_text", "file_reference", "snippet" or "unsupported".
std::string_view item_kind_name(ItemKind kind);

// The kind whose name is exactly `name` (case-sensitive); any other text, "unsupported" included, gives
// Unsupported.
ItemKind parse_item_kind(std::string_view name);

}  // namespace quorvane::persistence
