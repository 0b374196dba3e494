#include "clipboard/image/png_row_filter.h"

#include <cstdlib>
#include <cstring>

// Built with -O3: the loops below are written so that the compiler vectorises them.
namespace quorvane::clipboard {
namespace {

inline std::uint8_t paeth_predict(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  // 16-bit arithmetic is enough and lets the vectoriser work on eight lanes at a time.
  const std::int16_t db = static_cast<std::int16_t>(b - c);
  const std::int16_t da = static_cast<std::int16_t>(a - c);
  const std::int16_t pa = static_cast<std::int16_t>(db < 0 ? -db : db);
  const std::int16_t pb = static_cast<std::int16_t>(da < 0 ? -da : da);
  const std::int16_t sum = static_cast<std::int16_t>(da + db);
  const std::int16_t pc = static_cast<std::int16_t>(sum < 0 ? -sum : sum);
  const std::uint8_t ab = pa <= pb ? a : b;
  const std::int16_t min_ab = pa <= pb ? pa : pb;
  return min_ab <= pc ? ab : c;
}

// |v| with v read as a signed byte: the smaller of v and 256 - v.
inline std::uint8_t magnitude(std::uint8_t v) {
  const std::uint8_t negated = static_cast<std::uint8_t>(-v);
  return v < negated ? v : negated;
}

}  // namespace

__attribute__((target_clones("avx2", "default"))) void filter_row(const std::uint8_t* __restrict row,
                                                                  const std::uint8_t* __restrict previous,
                                                                  std::size_t row_bytes, RowFilterScratch scratch,
                                                                  std::uint8_t* __restrict out) {
  std::uint8_t* __restrict sub = scratch.sub;
  std::uint8_t* __restrict up = scratch.up;
  std::uint8_t* __restrict average = scratch.average;
  std::uint8_t* __restrict paeth = scratch.paeth;
  constexpr std::size_t bpp = 4;
  unsigned sum_sub = 0, sum_up = 0, sum_average = 0, sum_paeth = 0;

  // The first pixel has no left neighbour (a = c = 0).
  const std::size_t head = row_bytes < bpp ? row_bytes : bpp;
  for (std::size_t i = 0; i < head; ++i) {
    const int x = row[i], b = previous[i];
    sub[i] = static_cast<std::uint8_t>(x);
    up[i] = static_cast<std::uint8_t>(x - b);
    average[i] = static_cast<std::uint8_t>(x - (b >> 1));
    paeth[i] = static_cast<std::uint8_t>(x - b);  // the Paeth predictor of (0, b, 0) is b
    sum_sub += magnitude(sub[i]);
    sum_up += magnitude(up[i]);
    sum_average += magnitude(average[i]);
    sum_paeth += magnitude(paeth[i]);
  }
  // 32-bit sums per block keep the loop vectorised; a block's sum cannot overflow them.
  std::uint64_t total_sub = sum_sub, total_up = sum_up, total_average = sum_average, total_paeth = sum_paeth;
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  for (std::size_t start = head; start < row_bytes; start += kBlock) {
    const std::size_t end = row_bytes - start < kBlock ? row_bytes : start + kBlock;
    sum_sub = sum_up = sum_average = sum_paeth = 0;
    for (std::size_t i = start; i < end; ++i) {
      const std::uint8_t x = row[i], a = row[i - bpp], b = previous[i], c = previous[i - bpp];
      const std::uint8_t s = static_cast<std::uint8_t>(x - a);
      const std::uint8_t u = static_cast<std::uint8_t>(x - b);
      const std::uint8_t v = static_cast<std::uint8_t>(x - static_cast<std::uint8_t>((a + b) >> 1));
      const std::uint8_t p = static_cast<std::uint8_t>(x - paeth_predict(a, b, c));
      sub[i] = s;
      up[i] = u;
      average[i] = v;
      paeth[i] = p;
      sum_sub += magnitude(s);
      sum_up += magnitude(u);
      sum_average += magnitude(v);
      sum_paeth += magnitude(p);
    }
    total_sub += sum_sub;
    total_up += sum_up;
    total_average += sum_average;
    total_paeth += sum_paeth;
  }

  PngFilter best = PngFilter::Sub;
  const std::uint8_t* chosen = sub;
  std::uint64_t best_sum = total_sub;
  if (total_up < best_sum) best = PngFilter::Up, chosen = up, best_sum = total_up;
  if (total_average < best_sum) best = PngFilter::Average, chosen = average, best_sum = total_average;
  if (total_paeth < best_sum) best = PngFilter::Paeth, chosen = paeth;
  out[0] = static_cast<std::uint8_t>(best);
  std::memcpy(out + 1, chosen, row_bytes);
}

}  // namespace quorvane::clipboard
