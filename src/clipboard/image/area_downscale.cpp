#include "clipboard/image/area_downscale.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>

// Built with -O3 for the inner loops.
namespace quorvane::clipboard {
namespace {

constexpr unsigned kMaxThreads = 8;
constexpr std::size_t kMinPixelsPerThread = std::size_t{1} << 20;

// How one source column or row splits between at most two target columns or rows. Sizes are measured in units
// of 1/target source pixels, so a source pixel is `target` units wide and a target pixel `source` units: every
// weight is a whole number and each target pixel's weights add up to `source`.
struct Split {
  std::uint32_t first;  // target index that gets weight_first
  std::uint32_t weight_first;
  std::uint32_t weight_second;  // goes to first + 1
};

Split split_of(std::uint32_t s, std::uint32_t source, std::uint32_t target) {
  const std::uint64_t begin = std::uint64_t{s} * target;
  const std::uint64_t end = begin + target;
  const std::uint64_t t = begin / source;
  const std::uint64_t boundary = (t + 1) * source;
  const std::uint64_t first = std::min(end, boundary) - begin;
  return {static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(target - first)};
}

// Rounded quotient (half up) of sum / divisor, through a floating-point estimate corrected in integers.
inline std::uint8_t rounded_mean(std::uint64_t sum, std::uint64_t divisor, double inverse) {
  auto q = static_cast<std::uint64_t>(static_cast<double>(sum) * inverse + 0.5);
  const std::uint64_t twice = 2 * sum + divisor;  // q is right when 2*divisor*q <= twice < 2*divisor*(q+1)
  while (q > 0 && 2 * divisor * q > twice) --q;
  while (2 * divisor * (q + 1) <= twice) ++q;
  return static_cast<std::uint8_t>(std::min<std::uint64_t>(q, 255));
}

// Target columns are filled in tiles of this many, so the accumulators of a very wide image stay small.
constexpr std::uint32_t kTileColumns = 16384;

// Fills target rows [first_target, last_target) and target columns [first_col, last_col) of `out`.
void downscale_tile(const RgbaImage& image, std::uint32_t first_target, std::uint32_t last_target,
                    std::uint32_t first_col, std::uint32_t last_col, RgbaImage& out) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  const std::uint64_t divisor = std::uint64_t{w} * h;
  const double inverse = 1.0 / static_cast<double>(divisor);
  const std::size_t line = std::size_t{last_col - first_col} * 4;
  // The source columns that reach the tile: from the one in which its first column begins to the last one that
  // starts inside it.
  const auto first_source = static_cast<std::uint32_t>(std::uint64_t{first_col} * w / out.width);
  const auto last_source =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(w, (std::uint64_t{last_col} * w + out.width - 1) / out.width));
  // Only this tile's columns are split, so the working memory stays small however wide the image is; rows are
  // split as they come.
  std::vector<Split> columns(last_source - first_source);
  for (std::uint32_t x = first_source; x < last_source; ++x) columns[x - first_source] = split_of(x, w, out.width);
  // Slot 0 takes the share of the column left of the tile, slot line / 4 + 1 the share of the column right of it;
  // both are dropped.
  std::vector<std::uint64_t> horizontal(line + 8);
  std::vector<std::uint64_t> current(line, 0);
  std::vector<std::uint64_t> next(line, 0);
  const std::uint64_t* tile = horizontal.data() + 4;

  std::uint32_t target_row = first_target;
  // The source row in which the first target row begins; it may have started in the target row above.
  auto y = static_cast<std::uint32_t>(std::uint64_t{first_target} * h / out.height);
  for (; y < h && target_row < last_target; ++y) {
    std::fill(horizontal.begin(), horizontal.end(), 0);
    const std::uint8_t* src = image.pixels.data() + std::size_t{y} * w * 4;
    for (std::uint32_t x = first_source; x < last_source; ++x) {
      const Split& c = columns[x - first_source];
      std::uint64_t* a = horizontal.data() + (std::size_t{c.first} + 1 - first_col) * 4;
      for (int k = 0; k < 4; ++k) {
        a[k] += std::uint64_t{c.weight_first} * src[4 * x + k];
        a[k + 4] += std::uint64_t{c.weight_second} * src[4 * x + k];
      }
    }
    const Split r = split_of(y, h, out.height);
    if (r.first == target_row) {
      for (std::size_t i = 0; i < line; ++i) {
        current[i] += r.weight_first * tile[i];
        next[i] += r.weight_second * tile[i];
      }
    } else {
      for (std::size_t i = 0; i < line; ++i) current[i] += r.weight_second * tile[i];
    }
    // The target row is complete once the next source row starts in a later one.
    if (y + 1 == h || std::uint64_t{y + 1} * out.height / h != target_row) {
      std::uint8_t* dst = out.pixels.data() + (std::size_t{target_row} * out.width + first_col) * 4;
      for (std::size_t i = 0; i < line; ++i) dst[i] = rounded_mean(current[i], divisor, inverse);
      std::swap(current, next);
      std::fill(next.begin(), next.end(), 0);
      ++target_row;
    }
  }
}

// Fills target rows [first_target, last_target) of `out`, tile by tile.
void downscale_rows(const RgbaImage& image, std::uint32_t first_target, std::uint32_t last_target, RgbaImage& out) {
  for (std::uint32_t col = 0; col < out.width; col += std::min(kTileColumns, out.width - col)) {
    downscale_tile(image, first_target, last_target, col, col + std::min(kTileColumns, out.width - col), out);
  }
}

}  // namespace

RgbaImage area_downscale(const RgbaImage& image, std::uint32_t target_width, std::uint32_t target_height) {
  const std::uint32_t w = image.width;
  const std::uint32_t h = image.height;
  const std::uint32_t tw = std::min(target_width, w);
  const std::uint32_t th = std::min(target_height, h);
  RgbaImage out;
  if (tw == 0 || th == 0) return out;
  out.width = tw;
  out.height = th;
  if (tw == w && th == h) {
    out.pixels = image.pixels;
    return out;
  }
  out.pixels.resize(std::size_t{tw} * th * 4);
  // Bands of target rows are independent: each reads its own source rows (the rows on a band boundary are read by
  // both neighbours) and writes only its own target rows.
  const std::size_t source_pixels = std::size_t{w} * h;
  unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxThreads));
  threads = static_cast<unsigned>(std::min<std::size_t>({threads, th, source_pixels / kMinPixelsPerThread + 1}));
  const std::uint32_t band = (th + threads - 1) / threads;
  // A worker's failure (no memory for its accumulators) is handed to this thread, not left to end the program.
  std::vector<std::exception_ptr> failures(threads);
  {
    std::vector<std::jthread> workers;
    workers.reserve(threads);
    for (unsigned t = 1; t < threads; ++t) {
      const std::uint32_t first = std::min<std::uint32_t>(th, t * band);
      const std::uint32_t last = std::min<std::uint32_t>(th, first + band);
      if (first >= last) continue;
      workers.emplace_back([&, t, first, last] {
        try {
          downscale_rows(image, first, last, out);
        } catch (...) {
          failures[t] = std::current_exception();
        }
      });
    }
    downscale_rows(image, 0, std::min(th, band), out);
  }
  for (const auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  return out;
}

}  // namespace quorvane::clipboard
