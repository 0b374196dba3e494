/*
 * Builds the kind-dependent fields of a capture from a path, a text or an image. Each builder
 * takes its content by value and moves it into the result last, after the hash, size and title
 * have been computed from it.
 */
#include "clipboard/capture_fields.h"

#include "clipboard/classify.h"
#include "clipboard/content_hash.h"

namespace quorvane::clipboard {

std::optional<std::string> file_name_of(std::string_view path) {
  // Strips one character per turn, so mixed endings unwind: "/a/b/./" becomes "/a/b/.", "/a/b/",
  // then "/a/b", and the name is "b". A path of only slashes or dots-and-slashes such as "/." ends
  // up empty and gives nullopt.
  for (;;) {
    if (path.ends_with('/')) {
      path.remove_suffix(1);
    } else if (path == "." || path.ends_with("/.")) {
      path.remove_suffix(1);
    } else {
      break;
    }
  }
  const std::size_t slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (last.empty() || last == "..") return std::nullopt;
  return std::string(last);
}

CaptureFields file_reference_fields(std::string path) {
  CaptureFields fields;
  fields.kind = "file_reference";
  fields.content_hash = compute_content_hash("file_reference", path);
  fields.link_title = file_name_of(path);
  fields.byte_size = static_cast<std::int64_t>(path.size());
  fields.plain_text = std::move(path);
  return fields;
}

CaptureFields text_fields(std::string text, std::optional<std::string> html) {
  // Must run before the moves below, as it reads both text and html.
  TextClassification classification = classify_text(text, html);
  CaptureFields fields;
  switch (classification.kind) {
    case TextKind::Color:
      fields.kind = "color";
      fields.color_hex = std::move(classification.color_hex);
      fields.rich_text = std::move(html);
      break;
    case TextKind::Url:
      fields.kind = "url";
      fields.link_title = std::move(classification.link_title);
      fields.rich_text = std::move(html);
      break;
    case TextKind::Text:
      fields.kind = "text";
      break;
    case TextKind::RichText:
      fields.kind = "rich_text";
      fields.rich_text = std::move(html);
      break;
  }
  // Only the hash uses the substituted kind; fields.kind stays "rich_text".
  const std::string_view hash_kind = fields.kind == "rich_text" ? std::string_view("text") : fields.kind;
  fields.content_hash = compute_content_hash(hash_kind, text);
  fields.byte_size = static_cast<std::int64_t>(text.size());
  fields.plain_text = std::move(text);
  return fields;
}

CaptureFields image_fields(const RgbaImage& image, std::vector<std::uint8_t> png) {
  CaptureFields fields;
  fields.kind = "image";
  // Hashing pixels rather than PNG bytes keeps the hash independent of how the PNG was encoded,
  // while byte_size counts the encoded PNG.
  fields.content_hash = compute_content_hash("image", std::span<const std::uint8_t>(image.pixels));
  fields.plain_text = "Image " + std::to_string(image.width) + "\u00D7" + std::to_string(image.height);
  fields.byte_size = static_cast<std::int64_t>(png.size());
  fields.png_bytes = std::move(png);
  return fields;
}

}  // namespace quorvane::clipboard
