#include "platform/shared/target_mapping.h"

#include <algorithm>
#include <array>

#include "platform/pasteboard.h"

namespace quorvane::platform::shared {
namespace {

constexpr std::array<std::string_view, 4> kTextTargets = {kUtf8StringTarget, kTextPlainUtf8Target, kTextPlainTarget,
                                                          kLatin1StringTarget};
constexpr std::array<std::string_view, 6> kProtocolTargets = {"TARGETS",      "TIMESTAMP", "MULTIPLE",
                                                              "SAVE_TARGETS", "DELETE",    "INCR"};

bool contains(auto const& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

void add_once(std::vector<std::string>& list, std::string_view name) {
  if (!contains(list, name)) list.emplace_back(name);
}

}  // namespace

std::vector<std::string_view> targets_for_type(std::string_view type) {
  if (type == kStringType) return {kTextTargets.begin(), kTextTargets.end()};
  if (type == kPngType) return {kPngTarget};
  if (type == kTiffType) return {kTiffTarget};
  if (type == kHtmlType) return {kHtmlTarget};
  if (type == kFileUrlType) return {kUriListTarget, kGnomeFilesTarget};
  if (type == kConcealedType) return {kConcealedType, kPasswordHintTarget};
  return {type};
}

std::string_view reply_type_for_target(std::string_view target) {
  return target == kTextTarget ? kUtf8StringTarget : target;
}

std::optional<std::string_view> png_stand_in(const std::vector<std::string>& targets) {
  if (contains(targets, kPngTarget) || contains(targets, kTiffTarget)) return std::nullopt;
  for (std::string_view image : kTranscodableImageTargets) {
    if (contains(targets, image)) return image;
  }
  return std::nullopt;
}

std::vector<std::string> types_for_targets(const std::vector<std::string>& targets, bool password_hint_is_secret,
                                           bool png_from_stand_in) {
  const auto stand_in = png_from_stand_in ? png_stand_in(targets) : std::nullopt;
  std::vector<std::string> mapped;
  std::vector<std::string> unmapped;
  for (const auto& target : targets) {
    if (contains(kProtocolTargets, target)) continue;
    if (stand_in && target == *stand_in) add_once(mapped, kPngType);
    if (contains(kTextTargets, target)) {
      add_once(mapped, kStringType);
    } else if (target == kPngTarget) {
      add_once(mapped, kPngType);
    } else if (target == kTiffTarget) {
      add_once(mapped, kTiffType);
    } else if (target == kHtmlTarget) {
      add_once(mapped, kHtmlType);
    } else if (target == kUriListTarget || target == kGnomeFilesTarget) {
      add_once(mapped, kFileUrlType);
      add_once(mapped, kStringType);
    } else if (target == kPasswordHintTarget && password_hint_is_secret) {
      add_once(mapped, kConcealedType);
    } else {
      add_once(unmapped, target);
    }
  }
  for (const auto& name : unmapped) add_once(mapped, name);
  return mapped;
}

}  // namespace quorvane::platform::shared
