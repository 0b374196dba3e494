#include "platform/shared/offer_reading.h"

#include <algorithm>

#include "platform/shared/file_uri.h"
#include "platform/shared/selection_text.h"
#include "platform/shared/target_mapping.h"

namespace quorvane::platform::shared {
namespace {

constexpr std::string_view kFilenamesType = "NSFilenamesPboardType";

std::vector<std::string> file_uris(OfferRead& read) {
  for (std::string_view target : {kUriListTarget, kGnomeFilesTarget}) {
    if (!read.offers(target)) continue;
    if (auto list = read.fetch(target)) {
      auto uris = file_uris_in_list(*list);
      if (!uris.empty()) return uris;
    }
    if (read.hung()) break;
  }
  return {};
}

}  // namespace

bool OfferRead::offers(std::string_view target) const {
  const auto& names = targets();
  return std::find(names.begin(), names.end(), target) != names.end();
}

std::vector<std::string> types_in(OfferRead& read, bool png_from_stand_in) {
  const bool secret = read.offers(kPasswordHintTarget) && read.fetch(kPasswordHintTarget) == "secret";
  return types_for_targets(read.targets(), secret, png_from_stand_in);
}

std::optional<std::string> text_in(OfferRead& read, std::string_view type) {
  if (type == kPngType || type == kTiffType) return std::nullopt;
  if (type != kFileUrlType) {
    for (std::string_view target : targets_for_type(type)) {
      if (!read.offers(target)) continue;
      if (auto bytes = read.fetch(target)) {
        return target == kLatin1StringTarget ? latin1_to_utf8(*bytes) : decode_selection_text(*bytes);
      }
      if (read.hung()) return std::nullopt;
    }
    if (type != kStringType) return std::nullopt;
  }
  auto uris = file_uris(read);
  if (uris.empty()) return std::nullopt;
  return uris.front();
}

std::optional<std::vector<PasteboardItem>> items_in(OfferRead& read) {
  if (!read.owned()) return std::vector<PasteboardItem>{};
  PasteboardItem item;
  const auto types = types_for_targets(read.targets(), false);
  for (std::string_view type : {kStringType, kHtmlType, kFileUrlType}) {
    if (std::find(types.begin(), types.end(), type) == types.end()) continue;
    auto text = text_in(read, type);
    if (read.hung()) return std::nullopt;
    if (text) item.strings.emplace_back(std::string(type), std::move(*text));
  }
  return std::vector<PasteboardItem>{std::move(item)};
}

std::optional<std::string> data_in(OfferRead& read, std::string_view type) {
  if (type == kStringType || type == kHtmlType || type == kFileUrlType) return text_in(read, type);
  for (std::string_view target : targets_for_type(type)) {
    if (!read.offers(target)) continue;
    if (auto bytes = read.fetch(target)) return bytes;
    if (read.hung()) break;
  }
  return std::nullopt;
}

std::optional<PropertyList> property_list_in(OfferRead& read, std::string_view type) {
  if (type != kFilenamesType) return std::nullopt;
  PropertyList list{PropertyList::Kind::Array, {}, {}};
  for (const auto& uri : file_uris(read)) {
    if (auto path = path_for_file_uri(uri)) list.array.push_back(PropertyList{PropertyList::Kind::String, *path, {}});
  }
  if (list.array.empty()) return std::nullopt;
  return list;
}

std::optional<OfferedImage> png_or_stand_in_in(OfferRead& read) {
  const std::optional<std::string_view> target =
      read.offers(kPngTarget) ? std::optional<std::string_view>(kPngTarget) : png_stand_in(read.targets());
  if (!target) return std::nullopt;
  auto bytes = read.fetch(*target);
  if (!bytes) return std::nullopt;
  return OfferedImage{*target, std::move(*bytes)};
}

}  // namespace quorvane::platform::shared
