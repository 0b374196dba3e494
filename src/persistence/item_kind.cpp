/*
 * Converts between item kinds and their stored names through one table indexed by the enum's
 * values, so table and enum must keep the same order.
 */
#include "persistence/item_kind.h"

#include <array>

namespace quorvane::persistence {

namespace {

constexpr std::array<std::string_view, 8> kNames{"text",           "url",     "image",      "color", "rich_text",
                                                 "file_reference", "snippet", "unsupported"};

}  // namespace

std::string_view item_kind_name(ItemKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < kNames.size() ? kNames[index] : kNames.back();
}

ItemKind parse_item_kind(std::string_view name) {
  // The last name is left out: the fallback below gives the same result.
  for (std::size_t i = 0; i + 1 < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<ItemKind>(i);
  }
  return ItemKind::Unsupported;
}

}  // namespace quorvane::persistence
