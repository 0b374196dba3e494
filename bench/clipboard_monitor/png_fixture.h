#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clipboard/image/png_encode.h"

namespace bench_fixture {

// A deterministic screenshot-like image (flat panels, thin strokes, a gradient bar) as PNG bytes; `variant`
// changes one pixel so that successive copies hash differently.
inline std::string screenshot_png(std::uint32_t width, std::uint32_t height, std::uint8_t variant = 0) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      std::uint8_t shade = (x / 480 + y / 270) % 2 ? 0x20 : 0x2C;                        // window panels
      if (y < 40) shade = static_cast<std::uint8_t>(0x40 + x * 0x60 / width);            // title bar gradient
      const bool stroke = (y % 24 < 14) && (x % 9 < 2) && ((x / 90 + y / 24) % 3 != 0);  // text-like glyphs
      p[0] = stroke ? 0xE0 : shade;
      p[1] = stroke ? 0xE0 : static_cast<std::uint8_t>(shade + 4);
      p[2] = stroke ? 0xE8 : static_cast<std::uint8_t>(shade + 10);
      p[3] = 0xFF;
    }
  }
  rgba[0] = variant;
  auto png = quorvane::clipboard::encode_png(rgba, width, height);
  return png ? std::string(png->begin(), png->end()) : std::string();
}

}  // namespace bench_fixture
