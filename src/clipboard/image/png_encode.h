#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "clipboard/image/normalize_error.h"

namespace quorvane::clipboard {

// Encodes 8-bit RGBA pixels, unchanged, as a PNG: signature, IHDR (8-bit RGBA, no interlace), IDAT, IEND and no
// other chunk; each row gets the filter (Sub, Up, Average or Paeth) whose output has the smallest sum of magnitudes,
// and the data is one zlib stream at the fastest deflate level. Fails with InvalidImage when the encoder cannot.
// The caller guarantees rgba.size() == width * height * 4; otherwise the program stops with a message.
std::expected<std::vector<std::uint8_t>, NormalizeError> encode_png(std::span<const std::uint8_t> rgba,
                                                                    std::uint32_t width, std::uint32_t height);

}  // namespace quorvane::clipboard
