#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pasteboard.h"

namespace quorvane::platform::shared {

// What one read takes in at most, over all its transfers: room for an image at the decoders' budget of 512 MiB of
// RGBA pixels offered uncompressed, with its headers; texts are far smaller.
inline constexpr std::size_t kMaxReadBytes = std::size_t{640} << 20;
// How long one read may take in all; a legitimate transfer of kMaxReadBytes takes a second or two.
inline constexpr std::chrono::seconds kReadDeadline{10};

// One read of the clipboard as an owner offers it: the targets (MIME types) it offers, known at once, and a
// transfer of any of them. A transfer that timed out or went past the read's bounds marks the read hung: what it
// took in is dropped and the read's further transfers give nothing.
class OfferRead {
 public:
  virtual ~OfferRead() = default;
  // False when the clipboard has no owner.
  virtual bool owned() const = 0;
  virtual const std::vector<std::string>& targets() const = 0;
  // The bytes of an offered target; nullopt when it is not offered, the transfer failed or the read is hung.
  virtual std::optional<std::string> fetch(std::string_view target) = 0;
  virtual bool hung() const = 0;

  bool offers(std::string_view target) const;
};

// The pasteboard types of the offer (target_mapping.h); the password hint is fetched to tell a concealed copy.
std::vector<std::string> types_in(OfferRead& read, bool png_from_stand_in);
// One item holding the string, HTML and first file URL offered; none without an owner; nullopt once hung.
std::optional<std::vector<PasteboardItem>> items_in(OfferRead& read);
// The text of a text type as UTF-8 (STRING is Latin-1); a file list stands for the string of its first file.
std::optional<std::string> text_in(OfferRead& read, std::string_view type);
// The bytes of any type; the text types as text_in gives them.
std::optional<std::string> data_in(OfferRead& read, std::string_view type);
// "NSFilenamesPboardType": the offered files as an array of path strings. Other types: nullopt.
std::optional<PropertyList> property_list_in(OfferRead& read, std::string_view type);

// An offered image: the target it came as and its bytes.
struct OfferedImage {
  std::string_view target;
  std::string bytes;
};
// The offered image/png; without one, its png_stand_in target for a transcoder to turn into PNG.
std::optional<OfferedImage> png_or_stand_in_in(OfferRead& read);

}  // namespace quorvane::platform::shared
