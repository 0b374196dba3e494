#include "clipboard/image/png_row_filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quorvane::clipboard {
namespace {

constexpr std::size_t kPixels = 9;
constexpr std::size_t kBytes = kPixels * 4;

using Row = std::vector<std::uint8_t>;

Row row_of(const std::function<int(std::size_t pixel, std::size_t channel)>& value) {
  Row row(kBytes);
  for (std::size_t i = 0; i < kBytes; ++i) row[i] = static_cast<std::uint8_t>(value(i / 4, i % 4));
  return row;
}

// One value per pixel, the same in all four channels.
Row grey(const std::vector<int>& values) {
  return row_of([&](std::size_t p, std::size_t) { return values[p]; });
}

// Undoes the filter the way a decoder does, to check the written bytes.
Row unfilter(const Row& filtered, const Row& previous) {
  Row out(kBytes);
  for (std::size_t i = 0; i < kBytes; ++i) {
    const int a = i >= 4 ? out[i - 4] : 0, b = previous[i], c = i >= 4 ? previous[i - 4] : 0;
    int predictor = 0;
    switch (static_cast<PngFilter>(filtered[0])) {
      case PngFilter::None:
        break;
      case PngFilter::Sub:
        predictor = a;
        break;
      case PngFilter::Up:
        predictor = b;
        break;
      case PngFilter::Average:
        predictor = (a + b) / 2;
        break;
      case PngFilter::Paeth: {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        break;
      }
    }
    out[i] = static_cast<std::uint8_t>(filtered[i + 1] + predictor);
  }
  return out;
}

TEST(FilterRow, KeepsTheFilterWithTheSmallestSignedMagnitudeSum) {
  struct Case {
    const char* name;
    Row row;
    Row previous;
    PngFilter expected;
  };
  const Case cases[] = {
      {"flat row over noise: Sub", row_of([](auto, auto) { return 77; }),
       row_of([](auto p, auto c) { return p * 53 + c * 97; }), PngFilter::Sub},
      {"same as the row above: Up, which ties with Paeth and comes first",
       row_of([](auto p, auto c) { return p * 53 + c * 97; }), row_of([](auto p, auto c) { return p * 53 + c * 97; }),
       PngFilter::Up},
      // Each value is the mean of its left neighbour and the value above, rounded down.
      {"mean of left and above: Average", grey({0, 100, 50, 125, 62, 131, 65, 132, 66}),
       grey({0, 200, 0, 200, 0, 200, 0, 200, 0}), PngFilter::Average},
      // Left part repeats the row above, right part repeats its left neighbour: only Paeth predicts both.
      {"above on the left, left on the right: Paeth", grey({0, 100, 20, 120, 40, 200, 200, 200, 200}),
       grey({0, 100, 20, 120, 40, 50, 50, 50, 50}), PngFilter::Paeth},
      // Up leaves -1 (0xFF) everywhere and Sub +2: read unsigned, Sub would look smaller.
      {"bytes are read as signed", row_of([](auto p, auto) { return 2 * p + 10; }),
       row_of([](auto p, auto) { return 2 * p + 11; }), PngFilter::Up},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> scratch(kBytes * 4);
    Row out(kBytes + 1);
    filter_row(c.row.data(), c.previous.data(), kBytes,
               {scratch.data(), scratch.data() + kBytes, scratch.data() + 2 * kBytes, scratch.data() + 3 * kBytes},
               out.data());
    EXPECT_EQ(out[0], static_cast<std::uint8_t>(c.expected));
    EXPECT_EQ(unfilter(out, c.previous), c.row);
  }
}

}  // namespace
}  // namespace quorvane::clipboard
