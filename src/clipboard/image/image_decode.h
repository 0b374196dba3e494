#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "clipboard/image/rgba_image.h"

namespace quorvane::clipboard {

// Decoded pixel data larger than this is refused by every decoder.
inline constexpr std::uint64_t kMaxDecodedImageBytes = 536'870'912;

// Each decoder converts any layout (palette, grey, 16-bit, no alpha) to RgbaImage, and gives nullopt for
// data that is not of its format, is damaged, or would decode to more than kMaxDecodedImageBytes.
std::optional<RgbaImage> decode_png(std::span<const std::uint8_t> bytes);
std::optional<RgbaImage> decode_tiff(std::span<const std::uint8_t> bytes);
std::optional<RgbaImage> decode_jpeg(std::span<const std::uint8_t> bytes);

}  // namespace quorvane::clipboard
