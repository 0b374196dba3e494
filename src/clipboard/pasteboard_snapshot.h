#pragma once

#include <optional>
#include <string>

#include "clipboard/image/rgba_image.h"
#include "core/result.h"
#include "platform/pasteboard.h"

namespace quorvane::clipboard {

// What one pasteboard change offers; each part is read separately, not as one atomic view.
struct PasteboardSnapshot {
  std::optional<std::string> text;
  std::optional<RgbaImage> image;
  std::optional<std::string> file_path;  // absolute
  std::optional<std::string> html;       // contains "<"
};

// Reads text, PNG image, TIFF image (only without a PNG image), file path and HTML, in that order. Fails with the
// error of the first failed read, ClipboardUnavailable in both cases: when the items cannot be listed, or in the
// step "read_image" when TIFF data does not decode; the reads after it are not made.
Result<PasteboardSnapshot> read_pasteboard_snapshot(platform::Pasteboard& pasteboard);

// The string of the first item that has one (possibly empty), nullopt when none has, ClipboardUnavailable
// when the items cannot be listed.
Result<std::optional<std::string>> read_pasteboard_text(platform::Pasteboard& pasteboard);

// The "public.png" data decoded; nullopt when there is none or it does not decode.
std::optional<RgbaImage> read_png_image(platform::Pasteboard& pasteboard);

// The TIFF data decoded; nullopt when there is none, ClipboardUnavailable when it does not decode.
Result<std::optional<RgbaImage>> read_tiff_image(platform::Pasteboard& pasteboard);

// The absolute path of a copied file: the file-URL string of the pasteboard, then of each item, then any
// "file-url", "NSFilenamesPboardType" or "promised-file" type (as a string, or the first string of a
// property-list array). Nullopt when none gives a path.
std::optional<std::string> read_file_url_path(platform::Pasteboard& pasteboard);

// The first string of an HTML type ("public.html" or any type whose name contains "html") that contains "<", cut
// at its first NUL.
std::optional<std::string> read_html(platform::Pasteboard& pasteboard);

// "iphone" when a type's name contains "remote" or "AutomaticTransfer", else nullopt.
std::optional<std::string> read_device_origin(platform::Pasteboard& pasteboard);

}  // namespace quorvane::clipboard
