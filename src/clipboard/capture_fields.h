#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/image/rgba_image.h"

namespace quorvane::clipboard {

// The fields of one capture that depend on its kind; the monitor adds origin, secret kind and source
// application. `kind` is the stored kind name: "file_reference", "color", "url", "text", "rich_text" or
// "image". Fields not set stay absent.
struct CaptureFields {
  std::string kind;
  std::string content_hash;
  std::optional<std::string> plain_text;
  std::optional<std::string> rich_text;
  std::optional<std::string> color_hex;
  std::optional<std::string> link_title;
  std::optional<std::vector<std::uint8_t>> png_bytes;
  std::int64_t byte_size = 0;

  bool operator==(const CaptureFields&) const = default;
};

// A copied file or folder: the path as text, its file name as the title, hashed as "file_reference".
CaptureFields file_reference_fields(std::string path);

// A copied text, classified as colour, link, text or rich text; HTML is kept beside colours and links too.
// Rich text is hashed as "text", so styled and plain copies of the same words share a hash.
CaptureFields text_fields(std::string text, std::optional<std::string> html);

// A copied image: captioned "Image <w>×<h>" with the decoded size and hashed over the decoded pixels; `png` is
// the normalised PNG that is stored.
CaptureFields image_fields(const RgbaImage& image, std::vector<std::uint8_t> png);

// The path's last component, trailing "/" and "." components not counted; nullopt for "/" or a path whose
// last component is "..".
std::optional<std::string> file_name_of(std::string_view path);

}  // namespace quorvane::clipboard
