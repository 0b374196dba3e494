/*
 * Checks how an RGBA image becomes a PNG of at most 5,242,880 bytes by encoding it, then shrinking
 * and encoding again until it fits or the search gives up. The size search is tested without real
 * pixels: a scripted functor answers with PNGs of chosen byte counts and records the dimensions
 * asked for. Later tests pass whole images through normalize_image, first with its default
 * encoder, then with lambdas that watch buffers and count calls. A too-large error carries the
 * byte size of the original image, not that of the oversized PNG.
 */
#include "clipboard/image/normalize.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "clipboard/image/image_decode.h"

namespace quorvane::clipboard {
namespace {

using Size = std::pair<std::uint32_t, std::uint32_t>;

// Stands in for the encoder: answers attempt i with a PNG of sizes[i] bytes (the last size repeats).
struct ScriptedEncoder {
  std::vector<std::size_t> sizes;
  std::vector<Size> attempts;

  std::expected<PngBytes, NormalizeError> operator()(std::uint32_t w, std::uint32_t h) {
    attempts.emplace_back(w, h);
    // The attempt is recorded first, so attempts.size() is 1 on the first call and picks sizes[0].
    // sizes must not be empty here, or the subtraction would wrap.
    return PngBytes(sizes[std::min(attempts.size(), sizes.size()) - 1]);
  }
};

TEST(FitPngSize, FollowsTheShrinkRuleWithinItsLimits) {
  struct Case {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::size_t> png_sizes;
    std::vector<Size> attempts;
    std::optional<NormalizeError> error;
  };
  // The expected sizes agree with this arithmetic, fractions dropped. Above 16,000,000 pixels the
  // first scale is sqrt(16,000,000 / pixels): 20000x10000 gives 0.28284, so 5656x2828. An
  // oversized PNG multiplies the scale by 0.9 * sqrt(5,242,880 / PNG bytes): 8,000,000 bytes give
  // 0.72859, so 4000x3000 becomes 2914x2185. For 50,000,000 bytes a long side of 2000 would fall
  // to 582, so 640 is used instead.
  const Case cases[] = {
      {"200,000,000 pixels are attempted, at about 16,000,000", 20000, 10000, {1000}, {{5656, 2828}}, {}},
      {"200,000,001 pixels are refused without encoding",
       200'000'001,
       1,
       {1000},
       {},
       NormalizeError::too_large(800'000'004)},
      {"16,000,000 pixels are encoded at full size; a PNG of exactly the limit is kept",
       4000,
       4000,
       {5'242'880},
       {{4000, 4000}},
       {}},
      {"one byte over the limit starts another attempt",
       4000,
       3000,
       {5'242'881, 1000},
       {{4000, 3000}, {3599, 2699}},
       {}},
      {"a side never becomes 0", 20'000'000, 1, {1000}, {{17'888'543, 1}}, {}},
      {"4000x3000 with an 8,000,000-byte PNG", 4000, 3000, {8'000'000, 1000}, {{4000, 3000}, {2914, 2185}}, {}},
      {"6000x4000 starts scaled", 6000, 4000, {1000}, {{4898, 3265}}, {}},
      {"the scale stops at a long side of 640, then gives up",
       2000,
       1000,
       {50'000'000, 6'000'000},
       {{2000, 1000}, {640, 320}},
       NormalizeError::too_large(8'000'000)},
      {"a small image whose PNG is too big is not shrunk",
       600,
       400,
       {6'000'000},
       {{600, 400}},
       NormalizeError::too_large(960'000)},
      {"empty", 0, 10, {1000}, {}, NormalizeError::empty()},
      {"byte size beyond 64 bits",
       0xFFFFFFFF,
       0xFFFFFFFF,
       {1000},
       {},
       NormalizeError::too_large(std::numeric_limits<std::uint64_t>::max())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedEncoder encoder{c.png_sizes, {}};
    // std::ref makes the calls land in this encoder, so its attempts can be read afterwards even
    // if the callable is copied on the way.
    const auto result = fit_png_size(c.width, c.height, std::ref(encoder));
    EXPECT_EQ(encoder.attempts, c.attempts);
    if (c.error) {
      EXPECT_EQ(result, std::unexpected(*c.error));
    } else {
      ASSERT_TRUE(result.has_value());
      // The PNG kept is the one from the last attempt, so a successful case needs one PNG size per
      // expected attempt.
      EXPECT_EQ(result->size(), c.png_sizes[c.attempts.size() - 1]);
    }
  }
}

TEST(FitPngSize, GivesUpAfterSixOversizedPngs) {
  ScriptedEncoder encoder{{5'300'000}, {}};
  // 48,000,000 pixels start at a long side of 4618, and each reply shrinks it by about a tenth, to
  // roughly 2654 at the sixth attempt. That is far above 640, so the attempt count is what ends
  // the search.
  const auto result = fit_png_size(8000, 6000, std::ref(encoder));
  EXPECT_EQ(result, std::unexpected(NormalizeError::too_large(192'000'000)));
  ASSERT_EQ(encoder.attempts.size(), 6u);
  for (std::size_t i = 1; i < encoder.attempts.size(); ++i) {
    EXPECT_LT(encoder.attempts[i].first, encoder.attempts[i - 1].first);
    EXPECT_GT(encoder.attempts[i].first, 640u);
  }
}

TEST(FitPngSize, EncoderFailureIsInvalidImage) {
  const auto result = fit_png_size(10, 10, [](std::uint32_t, std::uint32_t) {
    // Empty is an error a 10x10 image would not earn itself, so the result shows that the
    // encoder's own error is replaced rather than passed on.
    return std::expected<PngBytes, NormalizeError>(std::unexpect, NormalizeError::empty());
  });
  EXPECT_EQ(result, std::unexpected(NormalizeError::invalid_image()));
}

RgbaImage gradient(std::uint32_t width, std::uint32_t height) {
  RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i / 4 % 251);
  return image;
}

TEST(NormalizeImage, SmallImageIsStoredAsItsOwnPng) {
  for (const Size& size : {Size{1, 1}, Size{37, 20}}) {
    SCOPED_TRACE(size.first);
    const RgbaImage image = gradient(size.first, size.second);
    const auto png = normalize_image(image);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(decode_png(*png), image);
  }
}

TEST(NormalizeImage, EncodesTheImageItselfThenScaledCopiesOfIt) {
  const RgbaImage image = gradient(1000, 10);
  const RgbaImage original = image;
  std::vector<Size> sizes;
  std::vector<const std::uint8_t*> buffers;
  const PngEncoder encoder = [&](std::span<const std::uint8_t> rgba, std::uint32_t w, std::uint32_t h) {
    EXPECT_EQ(rgba.size(), std::size_t{w} * h * 4);
    sizes.emplace_back(w, h);
    // Only the address is kept for comparison. A scaled buffer may be gone once the encoder
    // returns, so it must not be read through this pointer later.
    buffers.push_back(rgba.data());
    return PngBytes(sizes.size() == 1 ? 6'000'000 : 100);
  };
  const auto result = normalize_image(image, encoder);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->size(), 100u);
  // 6,000,000 bytes give 0.9 * sqrt(5,242,880 / 6,000,000) = 0.8413, so 1000x10 becomes 841x8.
  EXPECT_EQ(sizes, (std::vector<Size>{{1000, 10}, {841, 8}}));
  EXPECT_EQ(buffers[0], image.pixels.data());
  EXPECT_EQ(image, original);
}

TEST(NormalizeImage, ChecksComeBeforeAnyEncoding) {
  int calls = 0;
  const PngEncoder encoder = [&](std::span<const std::uint8_t>, std::uint32_t, std::uint32_t) {
    ++calls;
    return PngBytes(1);
  };
  struct Case {
    const char* name;
    RgbaImage image;
    NormalizeError error;
  };
  // A 2x2 image needs 16 bytes, so 15 and 17 miss by one on either side. The last image breaks the
  // length rule too, so getting TooLarge for it fixes the order of the checks; its byte size
  // saturates at the 64-bit maximum.
  const Case cases[] = {
      {"no width", RgbaImage{0, 5, {}}, NormalizeError::empty()},
      {"pixel data one byte short", RgbaImage{2, 2, std::vector<std::uint8_t>(15)}, NormalizeError::invalid_image()},
      {"pixel data one byte long", RgbaImage{2, 2, std::vector<std::uint8_t>(17)}, NormalizeError::invalid_image()},
      {"byte size beyond 64 bits comes before the length check", RgbaImage{0xFFFFFFFF, 0xFFFFFFFF, {}},
       NormalizeError::too_large(std::numeric_limits<std::uint64_t>::max())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(normalize_image(c.image, encoder), std::unexpected(c.error));
  }
  EXPECT_EQ(calls, 0);
}

TEST(NormalizeError, DebugText) {
  EXPECT_EQ(NormalizeError::empty().debug_text(), "Empty");
  EXPECT_EQ(NormalizeError::too_large(1'600'000'000).debug_text(), "TooLarge { byte_size: 1600000000 }");
  // 2^64 - 1 does not fit a signed 64-bit integer, so this text appears only if the number is
  // printed as unsigned.
  EXPECT_EQ(NormalizeError::too_large(18446744073709551615u).debug_text(),
            "TooLarge { byte_size: 18446744073709551615 }");
  EXPECT_EQ(NormalizeError::invalid_image().debug_text(), "InvalidImage");
}

}  // namespace
}  // namespace quorvane::clipboard
