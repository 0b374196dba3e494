#include "clipboard/image/area_downscale.h"

#include <gtest/gtest.h>

namespace quorvane::clipboard {
namespace {

RgbaImage grey(std::uint32_t width, std::uint32_t height, const std::vector<int>& values, int alpha = 255) {
  RgbaImage image{width, height, {}};
  for (int v : values)
    image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
                                             static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(alpha)});
  return image;
}

TEST(AreaDownscale, TakesTheRoundedMeanOfEachFootprint) {
  struct Case {
    const char* name;
    RgbaImage source;
    std::uint32_t width;
    std::uint32_t height;
    RgbaImage expected;
  };
  const Case cases[] = {
      {"2x2 blocks", grey(4, 2, {0, 10, 100, 200, 20, 30, 50, 51}), 2, 1, grey(2, 1, {15, 100})},
      {"half rounds up", grey(2, 1, {0, 1}), 1, 1, grey(1, 1, {1})},
      // Three source pixels over two targets: each target covers one pixel and half of the middle one.
      {"fractional footprint", grey(3, 1, {0, 30, 90}), 2, 1, grey(2, 1, {10, 70})},
      {"a third rounds down, two thirds up", grey(3, 2, {0, 1, 0, 0, 2, 0}), 2, 2, grey(2, 2, {0, 0, 1, 1})},
      {"alpha is averaged like the colours", grey(2, 1, {100, 100}, 51), 1, 1, grey(1, 1, {100}, 51)},
      {"never enlarges", grey(2, 1, {5, 6}), 4, 3, grey(2, 1, {5, 6})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(area_downscale(c.source, c.width, c.height), c.expected);
  }
}

// Splits every source pixel into target_width x target_height equal cells; each target pixel then covers exactly
// width x height whole cells, whose plain mean is the expected value.
RgbaImage reference_downscale(const RgbaImage& src, std::uint32_t tw, std::uint32_t th) {
  RgbaImage out{tw, th, std::vector<std::uint8_t>(std::size_t{tw} * th * 4)};
  const std::uint64_t cells = std::uint64_t{src.width} * src.height;
  for (std::uint32_t ty = 0; ty < th; ++ty)
    for (std::uint32_t tx = 0; tx < tw; ++tx)
      for (int k = 0; k < 4; ++k) {
        std::uint64_t sum = 0;
        for (std::uint64_t cy = std::uint64_t{ty} * src.height; cy < std::uint64_t{ty + 1} * src.height; ++cy)
          for (std::uint64_t cx = std::uint64_t{tx} * src.width; cx < std::uint64_t{tx + 1} * src.width; ++cx)
            sum += src.pixels[((cy / th) * src.width + cx / tw) * 4 + k];
        out.pixels[(std::size_t{ty} * tw + tx) * 4 + k] = static_cast<std::uint8_t>((2 * sum + cells) / (2 * cells));
      }
  return out;
}

TEST(AreaDownscale, MatchesACellByCellMeanOnRandomImages) {
  struct Case {
    std::uint32_t w, h, tw, th;
  };
  const Case cases[] = {{17, 11, 5, 4}, {9, 9, 8, 8}, {1, 13, 1, 4}, {31, 1, 7, 1}, {12, 8, 3, 2}, {7, 5, 7, 2}};
  std::uint32_t seed = 99;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " to " << c.tw << "x" << c.th);
    RgbaImage src{c.w, c.h, std::vector<std::uint8_t>(std::size_t{c.w} * c.h * 4)};
    for (auto& byte : src.pixels) byte = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    EXPECT_EQ(area_downscale(src, c.tw, c.th), reference_downscale(src, c.tw, c.th));
  }
}

// The same mean from interval overlaps: source pixel s spans [s*t, (s+1)*t) and target pixel u spans
// [u*n, (u+1)*n) in units of 1/t source pixels, for n source and t target pixels along a side.
RgbaImage overlap_downscale(const RgbaImage& src, std::uint32_t tw, std::uint32_t th) {
  auto overlap = [](std::uint64_t s, std::uint64_t u, std::uint64_t n, std::uint64_t t) -> std::uint64_t {
    const std::uint64_t lo = std::max(s * t, u * n), hi = std::min((s + 1) * t, (u + 1) * n);
    return hi > lo ? hi - lo : 0;
  };
  RgbaImage out{tw, th, std::vector<std::uint8_t>(std::size_t{tw} * th * 4)};
  const std::uint64_t total = std::uint64_t{src.width} * src.height;
  for (std::uint32_t ty = 0; ty < th; ++ty)
    for (std::uint32_t tx = 0; tx < tw; ++tx) {
      std::uint64_t sum[4] = {};
      for (std::uint64_t sy = std::uint64_t{ty} * src.height / th; sy * th < (ty + 1) * std::uint64_t{src.height}; ++sy)
        for (std::uint64_t sx = std::uint64_t{tx} * src.width / tw; sx * tw < (tx + 1) * std::uint64_t{src.width};
             ++sx) {
          const std::uint64_t weight = overlap(sx, tx, src.width, tw) * overlap(sy, ty, src.height, th);
          for (int k = 0; k < 4; ++k) sum[k] += weight * src.pixels[(sy * src.width + sx) * 4 + k];
        }
      for (int k = 0; k < 4; ++k)
        out.pixels[(std::size_t{ty} * tw + tx) * 4 + k] = static_cast<std::uint8_t>((2 * sum[k] + total) / (2 * total));
    }
  return out;
}

TEST(AreaDownscale, LargeImagesSplitIntoBandsGiveTheSameMeans) {
  struct Case {
    std::uint32_t w, h, tw, th;
  };
  // Millions of source pixels, so the work is shared between threads.
  // The last two are wide enough to be filled in several column tiles.
  const Case cases[] = {{2000, 1601, 1333, 1001},
                        {3001, 1000, 1000, 999},
                        {2500, 2000, 97, 61},
                        {40000, 60, 33333, 41},
                        {70001, 1, 50000, 1}};
  std::uint32_t seed = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " to " << c.tw << "x" << c.th);
    RgbaImage src{c.w, c.h, std::vector<std::uint8_t>(std::size_t{c.w} * c.h * 4)};
    for (auto& byte : src.pixels) byte = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    EXPECT_TRUE(area_downscale(src, c.tw, c.th) == overlap_downscale(src, c.tw, c.th));
  }
}

}  // namespace
}  // namespace quorvane::clipboard
