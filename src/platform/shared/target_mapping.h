#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::platform::shared {

// Selection targets the pasteboard reads and writes.
inline constexpr std::string_view kUtf8StringTarget = "UTF8_STRING";
inline constexpr std::string_view kTextPlainUtf8Target = "text/plain;charset=utf-8";
inline constexpr std::string_view kTextPlainTarget = "text/plain";
inline constexpr std::string_view kLatin1StringTarget = "STRING";
// Text in an encoding of the owner's choosing; the reply's type names the encoding.
inline constexpr std::string_view kTextTarget = "TEXT";
inline constexpr std::string_view kPngTarget = "image/png";
inline constexpr std::string_view kTiffTarget = "image/tiff";
inline constexpr std::string_view kHtmlTarget = "text/html";
inline constexpr std::string_view kUriListTarget = "text/uri-list";
inline constexpr std::string_view kGnomeFilesTarget = "x-special/gnome-copied-files";
// KDE's password-manager hint: an owner that offers it with the content "secret" copies a password.
inline constexpr std::string_view kPasswordHintTarget = "x-kde-passwordManagerHint";

// Image formats that an image transcoder turns into PNG, most preferred first.
inline constexpr std::array<std::string_view, 4> kTranscodableImageTargets = {"image/jpeg", "image/webp", "image/bmp",
                                                                              "image/gif"};

// The target that stands in for the PNG type: the most preferred transcodable image among `targets` when they
// offer neither image/png nor image/tiff; nullopt otherwise.
std::optional<std::string_view> png_stand_in(const std::vector<std::string>& targets);

// The targets that carry the pasteboard type, most preferred first. Types without an X11 counterpart (the markers
// among them) are targets of the same name.
std::vector<std::string_view> targets_for_type(std::string_view type);

// The property type of the reply to a request for `target`: UTF8_STRING for TEXT, the target itself otherwise.
std::string_view reply_type_for_target(std::string_view target);

// The pasteboard types an owner's targets stand for: the mapped types first, in the owner's order, then the
// targets without a mapping under their own names; no duplicates, selection-protocol targets (TARGETS,
// TIMESTAMP, MULTIPLE, ...) left out. File lists give the file-URL type and the string type. The password hint
// gives the concealed marker when `password_hint_is_secret`, else it passes through under its own name. With
// `png_from_stand_in`, the PNG type is given where the png_stand_in target stands (which keeps its own name too).
std::vector<std::string> types_for_targets(const std::vector<std::string>& targets, bool password_hint_is_secret,
                                           bool png_from_stand_in = false);

}  // namespace quorvane::platform::shared
