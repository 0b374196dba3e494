#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane::clipboard {

// PNG filter type bytes.
enum class PngFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// Working space for filter_row: four rows of `row_bytes` each.
struct RowFilterScratch {
  std::uint8_t* sub;
  std::uint8_t* up;
  std::uint8_t* average;
  std::uint8_t* paeth;
};

// Filters one row of 4-byte pixels (`previous` is the row above, all zeros for the first row) with Sub, Up,
// Average and Paeth, and writes the filter type byte followed by the candidate whose bytes, read as signed values,
// have the smallest sum of magnitudes (the earlier type on a tie) to `out` (row_bytes + 1 bytes).
void filter_row(const std::uint8_t* row, const std::uint8_t* previous, std::size_t row_bytes, RowFilterScratch scratch,
                std::uint8_t* out);

}  // namespace quorvane::clipboard
