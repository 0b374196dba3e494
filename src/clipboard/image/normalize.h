#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <vector>

#include "clipboard/image/normalize_error.h"
#include "clipboard/image/rgba_image.h"

namespace quorvane::clipboard {

inline constexpr std::uint64_t kMaxNormalizePixels = 200'000'000;
inline constexpr double kFirstAttemptPixels = 16'000'000.0;
inline constexpr std::uint64_t kMaxPngBytes = 5'242'880;
inline constexpr double kMinLongSide = 640.0;
inline constexpr int kMaxEncodeAttempts = 6;
inline constexpr double kShrinkMargin = 0.9;

using PngBytes = std::vector<std::uint8_t>;
using PngEncoder =
    std::function<std::expected<PngBytes, NormalizeError>(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t)>;

// The PNG to store for a captured image: the image itself when its PNG has at most kMaxPngBytes, otherwise
// area-averaged copies of it, each smaller by how far the last PNG overshot, within at most kMaxEncodeAttempts
// encodings and down to a long side of kMinLongSide. Reads `image` and leaves it unchanged.
std::expected<PngBytes, NormalizeError> normalize_image(const RgbaImage& image);
// The same with another encoder in place of encode_png.
std::expected<PngBytes, NormalizeError> normalize_image(const RgbaImage& image, const PngEncoder& encode);

// The size search behind normalize_image for an image of width x height, once its pixel data is known to have the
// right length: `attempt(tw, th)` gives the PNG of the image at tw x th (the full size included).
using SizedEncodeAttempt = std::function<std::expected<PngBytes, NormalizeError>(std::uint32_t, std::uint32_t)>;
std::expected<PngBytes, NormalizeError> fit_png_size(std::uint32_t width, std::uint32_t height,
                                                     const SizedEncodeAttempt& attempt);

}  // namespace quorvane::clipboard
