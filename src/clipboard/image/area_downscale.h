#pragma once

#include <cstdint>

#include "clipboard/image/rgba_image.h"

namespace quorvane::clipboard {

// Shrinks `image` to target_width x target_height with a box filter: each target pixel is, channel by channel, the
// rounded mean of the source area it covers (w / target_width by h / target_height source pixels, partly covered
// source pixels weighted by the part covered). A target side larger than the source side is kept at the source
// size; a target side of 0 gives an empty image. The source must hold width x height x 4 bytes.
RgbaImage area_downscale(const RgbaImage& image, std::uint32_t target_width, std::uint32_t target_height);

}  // namespace quorvane::clipboard
