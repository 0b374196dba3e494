#include "core/decode_limits.h"

namespace quorvane {

std::optional<std::size_t> decode_pixel_bytes(std::uint32_t width, std::uint32_t height, std::uint64_t working_bytes) {
  if (width == 0 || height == 0) return std::nullopt;
  const std::uint64_t pixels = std::uint64_t{width} * height;  // fits in 64 bits; four times it may not
  if (pixels > kMaxDecodedImageBytes / 4) return std::nullopt;
  const std::uint64_t pixel_bytes = pixels * 4;
  if (working_bytes > kMaxDecodeMemoryBytes - pixel_bytes) return std::nullopt;
  return static_cast<std::size_t>(pixel_bytes);
}

}  // namespace quorvane
