#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "clipboard/image/decode_limits.h"
#include "clipboard/image/rgba_image.h"

namespace quorvane::clipboard {

// Each decoder converts any layout (palette, grey, 16-bit, no alpha) to RgbaImage, and gives nullopt for data
// that is not of its format, is damaged (a truncated or corrupt stream included), or is beyond the limits of
// decode_limits.h; the limits are checked from the header, before the image's memory is allocated.
std::optional<RgbaImage> decode_png(std::span<const std::uint8_t> bytes);
std::optional<RgbaImage> decode_tiff(std::span<const std::uint8_t> bytes);
std::optional<RgbaImage> decode_jpeg(std::span<const std::uint8_t> bytes);
// A still (not animated) lossy or lossless WebP.
std::optional<RgbaImage> decode_webp(std::span<const std::uint8_t> bytes);
// The first frame of a GIF, at the size of that frame, with its transparent colour as alpha 0.
std::optional<RgbaImage> decode_gif(std::span<const std::uint8_t> bytes);
// An uncompressed or bit-field BMP of 1, 4, 8, 16, 24 or 32 bits a pixel (no RLE, no embedded JPEG or PNG).
std::optional<RgbaImage> decode_bmp(std::span<const std::uint8_t> bytes);

}  // namespace quorvane::clipboard
