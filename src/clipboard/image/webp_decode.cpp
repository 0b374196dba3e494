#include <webp/decode.h>

#include <new>

#include "clipboard/image/image_decode.h"

namespace quorvane::clipboard {
namespace {

// libwebp's fixed state and Huffman tables.
constexpr std::uint64_t kFixedWorkingBytes = 4 * 1024 * 1024;
// Lossy: per-macroblock data and the filtering cache, a few hundred bytes for each pixel of a row.
constexpr std::uint64_t kLossyRowBytesPerPixel = 512;

// What libwebp allocates beside our pixels. Lossless decoding keeps the whole image as 32-bit ARGB plus a
// cache of rows; lossy keeps rows, and the alpha plane in full when there is one.
std::uint64_t working_bytes(const WebPBitstreamFeatures& features) {
  const std::uint64_t width = static_cast<std::uint32_t>(features.width);
  const std::uint64_t pixels = width * static_cast<std::uint32_t>(features.height);
  const std::uint64_t lossy = width * kLossyRowBytesPerPixel + (features.has_alpha ? 2 * pixels : 0);
  const std::uint64_t lossless = 4 * pixels + 32 * 4 * width;
  // "Mixed" (format 0) may be either.
  const std::uint64_t codec = features.format == 1   ? lossy
                              : features.format == 2 ? lossless
                                                     : std::max(lossy, lossless);
  return codec + kFixedWorkingBytes;
}

}  // namespace

std::optional<RgbaImage> decode_webp(std::span<const std::uint8_t> bytes) {
  WebPBitstreamFeatures features{};
  if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) return std::nullopt;
  if (features.has_animation || features.width <= 0 || features.height <= 0) return std::nullopt;
  const auto width = static_cast<std::uint32_t>(features.width);
  const auto height = static_cast<std::uint32_t>(features.height);
  const auto byte_size = decode_pixel_bytes(width, height, working_bytes(features));
  if (!byte_size) return std::nullopt;

  RgbaImage image;
  try {
    image.pixels.resize(*byte_size);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  // Not premultiplied, rows top to bottom: the RgbaImage layout.
  if (WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.pixels.data(), image.pixels.size(),
                         static_cast<int>(width * 4)) == nullptr)
    return std::nullopt;
  image.width = width;
  image.height = height;
  return image;
}

}  // namespace quorvane::clipboard
