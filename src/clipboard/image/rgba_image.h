#pragma once

#include <cstdint>
#include <vector>

namespace quorvane::clipboard {

// A decoded image: 8-bit red, green, blue, alpha (not premultiplied), rows top to bottom, no gaps.
// `pixels.size()` is always width * height * 4.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  bool operator==(const RgbaImage&) const = default;
};

}  // namespace quorvane::clipboard
