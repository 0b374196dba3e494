#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quorvane::clipboard {

// Decodes an image offered as "image/jpeg", "image/webp", "image/bmp" or "image/gif" (the first frame) with the
// decoders of image_decode.h, within their limits, and encodes its pixels as a PNG with encode_png. Nullopt for
// any other type, and for data that is damaged or beyond the decoders' limits.
std::optional<std::vector<std::uint8_t>> transcode_to_png(std::string_view mime_type,
                                                          std::span<const std::uint8_t> bytes);

}  // namespace quorvane::clipboard
