/*
 * Finds a PNG that fits the byte limit by trial encoding. normalize_image checks the pixel buffer,
 * then hands fit_png_size a callback that scales and encodes; fit_png_size never touches pixels
 * and picks each new size from the length of the last PNG. Failures travel back as std::expected
 * values, and an exception from scaling is turned into one.
 */
#include "clipboard/image/normalize.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include "clipboard/image/area_downscale.h"
#include "clipboard/image/png_encode.h"

namespace quorvane::clipboard {

namespace {

// The checks that come before the pixel data is looked at: an empty image, and a byte size beyond 64 bits.
std::optional<NormalizeError> check_size(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return NormalizeError::empty();
  // The pixel count of two 32-bit sides fits in 64 bits; four times it may not.
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels > std::numeric_limits<std::uint64_t>::max() / 4)
    return NormalizeError::too_large(std::numeric_limits<std::uint64_t>::max());
  return std::nullopt;
}

}  // namespace

std::expected<PngBytes, NormalizeError> fit_png_size(std::uint32_t width, std::uint32_t height,
                                                     const SizedEncodeAttempt& attempt) {
  if (auto error = check_size(width, height)) return std::unexpected(*error);
  const std::uint64_t pixels = std::uint64_t{width} * height;
  const std::uint64_t byte_size = pixels * 4;
  if (pixels > kMaxNormalizePixels) return std::unexpected(NormalizeError::too_large(byte_size));

  const double w = width;
  const double h = height;
  const double long_side = std::max(w, h);
  // 8000 x 4000 is 32,000,000 pixels, so the scale starts at sqrt(0.5), about 0.707, and the first
  // attempt is 5656 x 2828.
  double scale = std::min(1.0, std::sqrt(kFirstAttemptPixels / static_cast<double>(pixels)));
  const double floor_scale = std::min(1.0, kMinLongSide / long_side);
  for (int attempts = 0;;) {
    std::uint32_t tw = width;
    std::uint32_t th = height;
    if (scale < 1.0) {
      tw = static_cast<std::uint32_t>(std::max(1.0, std::floor(scale * w)));
      // A thin image could floor to 0 here, and a 0 side would make the scaled copy empty.
      th = static_cast<std::uint32_t>(std::max(1.0, std::floor(scale * h)));
    }
    auto png = attempt(tw, th);
    // Whatever error the attempt gave, the caller sees InvalidImage.
    if (!png) return std::unexpected(NormalizeError::invalid_image());
    if (png->size() <= kMaxPngBytes) return png;
    // At the smallest long side already, so another round could not shrink the image.
    if (scale * long_side <= kMinLongSide) return std::unexpected(NormalizeError::too_large(byte_size));
    ++attempts;
    // PNG length is taken to follow pixel count, hence the root: a PNG four times the limit
    // multiplies the scale by 0.9 x 0.5 = 0.45. Only an oversize PNG gets here, so the factor
    // stays below 0.9.
    scale = std::max(
        scale * kShrinkMargin * std::sqrt(static_cast<double>(kMaxPngBytes) / static_cast<double>(png->size())),
        floor_scale);
    if (attempts >= kMaxEncodeAttempts) return std::unexpected(NormalizeError::too_large(byte_size));
  }
}

std::expected<PngBytes, NormalizeError> normalize_image(const RgbaImage& image, const PngEncoder& encode) {
  if (auto error = check_size(image.width, image.height)) return std::unexpected(*error);
  const std::uint64_t byte_size = std::uint64_t{image.width} * image.height * 4;
  // Must match exactly, because later steps size their work from width and height.
  if (image.pixels.size() != byte_size) return std::unexpected(NormalizeError::invalid_image());
  return fit_png_size(image.width, image.height, [&](std::uint32_t tw, std::uint32_t th) {
    if (tw == image.width && th == image.height) return encode(image.pixels, tw, th);
    // Every attempt scales from the full-size pixels; the scaled copy is freed before the next attempt.
    RgbaImage scaled;
    try {
      scaled = area_downscale(image, tw, th);
    } catch (const std::exception&) {  // no memory or no thread for the copy
      return std::expected<PngBytes, NormalizeError>(std::unexpect, NormalizeError::invalid_image());
    }
    return encode(scaled.pixels, tw, th);
  });
}

std::expected<PngBytes, NormalizeError> normalize_image(const RgbaImage& image) {
  return normalize_image(image, encode_png);
}

}  // namespace quorvane::clipboard
