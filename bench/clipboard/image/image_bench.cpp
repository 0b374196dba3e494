// PNG encoding and normalisation of 3840x2160 captures, beside libpng (zlib level 1, all filters) as a reference.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "clipboard/image/area_downscale.h"
#include "clipboard/image/image_decode.h"
#include "clipboard/image/normalize.h"
#include "clipboard/image/png_encode.h"
#include "clipboard/image/png_row_filter.h"

namespace quorvane::clipboard {
namespace {

constexpr std::uint32_t kWidth = 3840;
constexpr std::uint32_t kHeight = 2160;

// A linear congruential generator. The unsigned product wraps modulo 2^32, which C++ defines, so
// one seed gives the same sequence, and so the same picture, on every run. The top bits take
// longest to repeat; draws shifted by 24 or 27 use those.
struct Lcg {
  std::uint32_t state;
  std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

// Paints an opaque rectangle, cut off at the right and bottom edges of the image. A corner that
// lies outside makes a loop empty, so nothing is written. The sums x0 + w and y0 + h must fit in
// 32 bits.
void fill_rect(RgbaImage& img, std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h,
               std::uint32_t rgb) {
  for (std::uint32_t y = y0; y < std::min(img.height, y0 + h); ++y)
    for (std::uint32_t x = x0; x < std::min(img.width, x0 + w); ++x) {
      std::uint8_t* p = &img.pixels[(std::size_t{y} * img.width + x) * 4];
      // The colour is given as 0xRRGGBB and stored in memory order red, green, blue, alpha,
      // whatever the byte order of the machine.
      p[0] = static_cast<std::uint8_t>(rgb >> 16);
      p[1] = static_cast<std::uint8_t>(rgb >> 8);
      p[2] = static_cast<std::uint8_t>(rgb);
      p[3] = 255;
    }
}

// A desktop: a gradient wallpaper, windows with title bars, and lines of text-like glyph strokes.
RgbaImage screenshot_like() {
  RgbaImage img{kWidth, kHeight, std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight * 4)};
  for (std::uint32_t y = 0; y < kHeight; ++y)
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &img.pixels[(std::size_t{y} * kWidth + x) * 4];
      // Integer arithmetic keeps each channel inside a byte: red runs from 30 to 89, since 2159 *
      // 60 / 2160 is 59, green from 40 to 119 and blue from 90 to 149. Red therefore changes only
      // once every 36 rows.
      p[0] = static_cast<std::uint8_t>(30 + y * 60 / kHeight);
      p[1] = static_cast<std::uint8_t>(40 + x * 80 / kWidth);
      p[2] = static_cast<std::uint8_t>(90 + (x + y) * 60 / (kWidth + kHeight));
      p[3] = 255;
    }
  Lcg rng{12345};
  // Each entry is x, y, width, height. They are painted in order, so the second window covers part
  // of the first and the third part of the second.
  const std::uint32_t windows[][4] = {{100, 80, 1800, 1200}, {1500, 300, 2100, 1500}, {300, 1300, 1400, 800}};
  for (const auto& win : windows) {
    fill_rect(img, win[0], win[1], win[2], win[3], 0xF4F4F4);
    for (std::uint32_t row = 0; row < 36; ++row) {  // title bar with a vertical gradient
      // Grey rises from 208 in the top row to 243 in the last, one below the 244 of the window
      // body, so the bar blends into it.
      const std::uint32_t g = 0xD0 + row;
      fill_rect(img, win[0], win[1] + row, win[2], 1, g << 16 | g << 8 | g);
    }
    // The first text row starts 24 pixels below the title bar. The test keeps 20 pixels free for
    // each row because a stroke can start 13 pixels down and be 6 high.
    for (std::uint32_t line = win[1] + 60; line + 20 < win[1] + win[3]; line += 26) {
      std::uint32_t x = win[0] + 20;
      // The limit applies to where a word starts; a word has 3 to 10 glyphs of 11 pixels and may
      // run past it.
      while (x + 12 < win[0] + win[2] - 20) {
        const std::uint32_t word = 3 + rng.next() % 8;
        for (std::uint32_t c = 0; c < word; ++c, x += 11) {
          const std::uint32_t glyph = rng.next();
          for (int s = 0; s < 6; ++s) {  // a few strokes per glyph, anti-aliased edges in grey
            // Six overlapping slices of one draw place the strokes, so a glyph costs a single
            // random number. A slice of 11 (binary 1011) gives x + 3 and line + 1, and its two low
            // bits make the stroke 2 wide and 6 high.
            const std::uint32_t bits = glyph >> (s * 5);
            const std::uint32_t sx = x + bits % 8;
            const std::uint32_t sy = line + (bits >> 3) % 14;
            fill_rect(img, sx, sy, bits & 1 ? 2 : 1, bits & 2 ? 6 : 2, 0x202020);
            // At most this column lies at x + 9, still inside the glyph's 11-pixel cell.
            fill_rect(img, sx + 2, sy, 1, 2, 0x9A9A9A);
          }
        }
        // One empty cell separates the words.
        x += 11;
      }
    }
  }
  return img;
}

// A photograph: smooth colour fields with sensor-like noise.
RgbaImage photo_like() {
  RgbaImage img{kWidth, kHeight, std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight * 4)};
  Lcg rng{777};
  for (std::uint32_t y = 0; y < kHeight; ++y)
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &img.pixels[(std::size_t{y} * kWidth + x) * 4];
      const double fx = x / double(kWidth), fy = y / double(kHeight);
      // The three channels swing over 30 to 210, 30 to 190 and 30 to 170. With the noise added
      // they stay between 14 and 225, so the clamp changes nothing unless these amplitudes grow.
      const double base[3] = {120 + 90 * std::sin(fx * 5 + fy * 2), 110 + 80 * std::cos(fx * 3 - fy * 4),
                              100 + 70 * std::sin(fx * 7 * fy + 1)};
      for (int c = 0; c < 3; ++c) {
        // The top five bits give 0 to 31, shifted to -16 to 15. Each channel takes its own draw,
        // so the noise is coloured and neighbouring pixels rarely match.
        const int noise = static_cast<int>(rng.next() >> 27) - 16;
        p[c] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(base[c]) + noise, 0, 255));
      }
      p[3] = 255;
    }
  return img;
}

// Both pictures are built on the first call, whichever one is asked for, and then shared by
// reference. The benchmarks call this before their timed loop, so that cost stays out of the
// figures.
const RgbaImage& image(int which) {
  static const RgbaImage screenshot = screenshot_like();
  static const RgbaImage photo = photo_like();
  return which == 0 ? screenshot : photo;
}

// Must map the index the same way as image(), or the results carry the wrong name.
const char* label(int which) { return which == 0 ? "screenshot" : "photo"; }

void append(png_structp png, png_bytep data, png_size_t length) {
  // The pointer is the one handed to png_set_write_fn, so its type there and in this cast must
  // agree.
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// The vector holds nothing back, so there is nothing to flush. Passing null instead would select
// libpng's default, which takes the pointer for a FILE.
void flush(png_structp) {}

std::vector<std::uint8_t> libpng_level1_adaptive(const RgbaImage& img) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With null error callbacks, libpng reports a failure in the calls below by jumping back here,
  // where setjmp then returns non-zero.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed");
  png_set_write_fn(png, &out, append, flush);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < img.height; ++y)
    png_write_row(png, const_cast<png_bytep>(img.pixels.data() + std::size_t{y} * img.width * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void BM_EncodePng(benchmark::State& state) {
  const RgbaImage& img = image(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    auto png = encode_png(img.pixels, img.width, img.height);
    size = png->size();
    benchmark::DoNotOptimize(png);
  }
  state.SetLabel(label(static_cast<int>(state.range(0))));
  // Decimal megabytes, from the last iteration; the input is the same in each one.
  state.counters["png_MB"] = static_cast<double>(size) / 1e6;
}

void BM_LibpngLevel1Adaptive(benchmark::State& state) {
  const RgbaImage& img = image(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    auto png = libpng_level1_adaptive(img);
    size = png.size();
    benchmark::DoNotOptimize(png);
  }
  state.SetLabel(label(static_cast<int>(state.range(0))));
  state.counters["png_MB"] = static_cast<double>(size) / 1e6;
}

void BM_NormalizeImage(benchmark::State& state) {
  const RgbaImage& img = image(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  int attempts = 0;
  // Passes each call on to encode_png and counts it, which shows how many sizes normalize_image
  // tried.
  const PngEncoder counting = [&](std::span<const std::uint8_t> rgba, std::uint32_t w, std::uint32_t h) {
    ++attempts;
    return encode_png(rgba, w, h);
  };
  for (auto _ : state) {
    // Reset for each iteration, so the counter reports the attempts of one run and not their sum.
    attempts = 0;
    auto png = normalize_image(img, counting);
    size = png->size();
    benchmark::DoNotOptimize(png);
  }
  state.SetLabel(label(static_cast<int>(state.range(0))));
  state.counters["png_MB"] = static_cast<double>(size) / 1e6;
  state.counters["attempts"] = attempts;
}

// The adaptive filter choice alone, on one thread: all four candidates for every row of the image.
void BM_FilterRows(benchmark::State& state) {
  const RgbaImage& img = image(static_cast<int>(state.range(0)));
  const std::size_t row_bytes = std::size_t{img.width} * 4;
  // The scratch space is cut into four parts of one row each, which must not overlap. The output
  // has one byte more than a row for the filter type that PNG stores in front of it.
  std::vector<std::uint8_t> scratch(row_bytes * 4), zeros(row_bytes), out(row_bytes + 1);
  const RowFilterScratch rows{scratch.data(), scratch.data() + row_bytes, scratch.data() + 2 * row_bytes,
                              scratch.data() + 3 * row_bytes};
  for (auto _ : state) {
    for (std::uint32_t y = 0; y < img.height; ++y) {
      // PNG filters the first row as if the row above it were all zeros.
      const std::uint8_t* previous = y == 0 ? zeros.data() : img.pixels.data() + (y - 1) * row_bytes;
      filter_row(img.pixels.data() + y * row_bytes, previous, row_bytes, rows, out.data());
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetLabel(label(static_cast<int>(state.range(0))));
}

// The second attempt of a photo-like capture scales to about this size.
void BM_AreaDownscale(benchmark::State& state) {
  const RgbaImage& img = image(1);
  for (auto _ : state) {
    // Both ratios, 3840 / 1828 and 2160 / 1028, are about 2.1, so output pixels do not line up
    // with whole source pixels.
    auto scaled = area_downscale(img, 1828, 1028);
    benchmark::DoNotOptimize(scaled);
  }
}

// A 20,000,000 x 1 strip scaled as its first normalisation attempt scales it.
void BM_AreaDownscaleStrip(benchmark::State& state) {
  RgbaImage strip{20'000'000, 1, std::vector<std::uint8_t>(std::size_t{20'000'000} * 4)};
  Lcg rng{7};
  // Every byte is random, alpha included, unlike the opaque pictures from image().
  for (auto& byte : strip.pixels) byte = static_cast<std::uint8_t>(rng.next() >> 24);
  for (auto _ : state) {
    auto scaled = area_downscale(strip, 17'888'543, 1);
    benchmark::DoNotOptimize(scaled);
  }
}

void BM_DecodePng(benchmark::State& state) {
  const RgbaImage& img = image(static_cast<int>(state.range(0)));
  // Encoded once, outside the timed loop. If encoding fails, value() throws, so there is no figure
  // for decoding nothing.
  const auto png = encode_png(img.pixels, img.width, img.height).value();
  for (auto _ : state) {
    auto decoded = decode_png(png);
    benchmark::DoNotOptimize(decoded);
  }
  state.SetLabel(label(static_cast<int>(state.range(0))));
}

// The arguments are the indexes image() takes. Real time also covers work done on other threads,
// which the CPU time of the main thread leaves out.
BENCHMARK(BM_EncodePng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibpngLevel1Adaptive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NormalizeImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilterRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AreaDownscale)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AreaDownscaleStrip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodePng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvane::clipboard
