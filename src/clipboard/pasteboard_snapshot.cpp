#include "clipboard/pasteboard_snapshot.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "clipboard/file_url.h"
#include "clipboard/image/image_decode.h"
#include "core/utf8.h"

namespace quorvane::clipboard {

namespace {

std::span<const std::uint8_t> as_bytes(const std::string& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

constexpr std::string_view kFilenamesType = "NSFilenamesPboardType";

// Strings reach the program as UTF-8 text; bytes that are not valid UTF-8 are repaired at the read, as
// converting them into text would.
std::optional<std::string> as_text(std::optional<std::string> bytes) {
  if (bytes && !is_valid_utf8(*bytes)) *bytes = to_valid_utf8(*bytes);
  return bytes;
}

std::optional<std::string> path_from(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  return file_url_to_path(to_valid_utf8(*bytes));
}

}  // namespace

Result<std::optional<std::string>> read_pasteboard_text(platform::Pasteboard& pasteboard) {
  const auto items = pasteboard.items();
  if (!items) return fail(AppError::clipboard_unavailable());
  for (const auto& item : *items) {
    if (auto text = item.string_for_type(platform::kStringType)) return as_text(std::move(text));
  }
  return std::optional<std::string>{};
}

std::optional<RgbaImage> read_png_image(platform::Pasteboard& pasteboard) {
  const auto types = pasteboard.types();
  if (!types) return std::nullopt;
  for (const auto& type : *types) {
    if (type != platform::kPngType) continue;
    const auto data = pasteboard.data_for_type(type);
    if (!data || data->empty()) return std::nullopt;
    return decode_png(as_bytes(*data));
  }
  return std::nullopt;
}

Result<std::optional<RgbaImage>> read_tiff_image(platform::Pasteboard& pasteboard) {
  const auto data = pasteboard.data_for_type(platform::kTiffType);
  if (!data) return std::optional<RgbaImage>{};
  auto image = decode_tiff(as_bytes(*data));
  if (!image) return fail(AppError::clipboard_unavailable());
  return image;
}

std::optional<std::string> read_file_url_path(platform::Pasteboard& pasteboard) {
  if (auto path = path_from(pasteboard.string_for_type(platform::kFileUrlType))) return path;
  if (const auto items = pasteboard.items()) {
    for (const auto& item : *items) {
      if (auto path = path_from(item.string_for_type(platform::kFileUrlType))) return path;
    }
  }
  const auto types = pasteboard.types();
  if (!types) return std::nullopt;
  for (const auto& type : *types) {
    const bool file_url_type = contains(type, "file-url");
    const bool candidate = file_url_type || type == kFilenamesType || contains(type, "promised-file");
    if (!candidate) continue;
    if (auto path = path_from(pasteboard.string_for_type(type))) return path;
    if (file_url_type) continue;
    const auto list = pasteboard.property_list_for_type(type);
    if (!list || list->kind != platform::PropertyList::Kind::Array || list->array.empty()) continue;
    const platform::PropertyList& first = list->array.front();
    if (first.kind != platform::PropertyList::Kind::String) continue;
    if (auto path = path_from(first.string)) return path;
  }
  return std::nullopt;
}

std::optional<std::string> read_html(platform::Pasteboard& pasteboard) {
  const auto types = pasteboard.types();
  if (!types) return std::nullopt;
  for (const auto& type : *types) {
    if (type != platform::kHtmlType && !contains(type, "html")) continue;
    auto html = as_text(pasteboard.string_for_type(type));
    // HTML ends at its first NUL: LibreOffice ends what it offers with one.
    if (html) html->resize(std::min(html->find('\0'), html->size()));
    if (html && contains(*html, "<")) return html;
  }
  return std::nullopt;
}

std::optional<std::string> read_device_origin(platform::Pasteboard& pasteboard) {
  const auto types = pasteboard.types();
  if (!types) return std::nullopt;
  for (const auto& type : *types) {
    if (contains(type, "remote") || contains(type, "AutomaticTransfer")) return std::string("iphone");
  }
  return std::nullopt;
}

Result<PasteboardSnapshot> read_pasteboard_snapshot(platform::Pasteboard& pasteboard) {
  PasteboardSnapshot snapshot;
  auto text = read_pasteboard_text(pasteboard);
  if (!text) return fail(std::move(text.error()));
  snapshot.text = std::move(*text);
  snapshot.image = read_png_image(pasteboard);
  if (!snapshot.image) {
    auto tiff = read_tiff_image(pasteboard);
    if (!tiff) return fail(tiff.error().in_step("read_image"));
    snapshot.image = std::move(*tiff);
  }
  snapshot.file_path = read_file_url_path(pasteboard);
  snapshot.html = read_html(pasteboard);
  return snapshot;
}

}  // namespace quorvane::clipboard
