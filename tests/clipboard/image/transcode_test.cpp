/*
 * Checks the conversion of JPEG, WebP, GIF and BMP data to PNG, by declared MIME type. One shared
 * table pairs encoded fixture bytes with the RGBA pixels they should yield and a per-sample
 * tolerance. The first test converts each entry, decodes the PNG and compares samples; the second
 * reuses the table with empty, truncated and wrongly labelled input, which must give no result.
 */
#include "clipboard/image/transcode.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>

#include "clipboard/image/image_decode.h"
#include "fixture_images.h"

namespace quorvane::clipboard {
namespace {

// A 6 x 5 image with a different colour and alpha in every pixel.
RgbaImage varied(bool opaque) {
  // The width of 6 makes a 24-bit BMP row 18 bytes long, which the format pads to 20, so padding
  // is exercised. Translucent alpha runs from 40 to 243, so no pixel is fully transparent or fully
  // opaque.
  RgbaImage image{6, 5, {}};
  for (std::uint32_t i = 0; i < 30; ++i)
    image.pixels.insert(image.pixels.end(),
                        {static_cast<std::uint8_t>(i * 8), static_cast<std::uint8_t>(255 - i * 5),
                         static_cast<std::uint8_t>(i * i % 256), static_cast<std::uint8_t>(opaque ? 255 : 40 + i * 7)});
  return image;
}

RgbaImage flat(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba) {
  RgbaImage image{width, height, {}};
  for (std::uint32_t i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
  return image;
}

// JPEG input carries no alpha, so the fourth sample of each pixel is dropped. The source should be
// opaque, since the decoded result is compared with alpha 255.
std::vector<std::uint8_t> samples_without_alpha(const RgbaImage& image) {
  std::vector<std::uint8_t> rgb;
  for (std::size_t i = 0; i < image.pixels.size(); i += 4)
    rgb.insert(rgb.end(), image.pixels.begin() + i, image.pixels.begin() + i + 3);
  return rgb;
}

// Palette indices 0..3 over a 7 x 9 frame (tall enough for all four interlace passes); index 3 is transparent.
struct GifCase {
  std::vector<std::uint8_t> indices;
  std::vector<std::uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
  RgbaImage expected{7, 9, {}};
  GifCase() {
    for (std::uint32_t i = 0; i < 63; ++i) {
      const std::uint8_t index = static_cast<std::uint8_t>((i * 5 + i / 7) % 4);
      indices.push_back(index);
      // A transparent pixel is expected to keep its palette colour: index 3 gives 9, 9, 9 with
      // alpha 0, not four zeros. The palette is ready for use here because default member
      // initialisers run before the constructor body.
      expected.pixels.insert(expected.pixels.end(), {palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2],
                                                     index == 3 ? std::uint8_t{0} : std::uint8_t{255}});
    }
  }
};

struct Case {
  std::string name;
  std::string type;
  std::vector<std::uint8_t> bytes;
  RgbaImage expected;
  int tolerance;  // per sample, for the lossy formats
};

// The JPEG entry has to stay first, because the rejection test takes its JPEG bytes from the
// front. Both lossy entries use a single flat colour, which keeps coding errors within a small
// tolerance.
std::vector<Case> cases() {
  const GifCase gif;
  const RgbaImage opaque = varied(true);
  const RgbaImage translucent = varied(false);
  const RgbaImage orange = flat(16, 8, {230, 120, 30, 255});
  return {
      {"jpeg", "image/jpeg", testing::write_jpeg(samples_without_alpha(orange), 16, 8, 3), orange, 2},
      {"lossless webp", "image/webp", testing::write_webp(translucent.pixels, 6, 5, true), translucent, 0},
      {"lossy webp", "image/webp", testing::write_webp(orange.pixels, 16, 8, false), orange, 4},
      {"gif", "image/gif", testing::write_gif(gif.indices, 7, 9, gif.palette, 3, false), gif.expected, 0},
      {"interlaced gif", "image/gif", testing::write_gif(gif.indices, 7, 9, gif.palette, 3, true), gif.expected, 0},
      {"24-bit bmp", "image/bmp", testing::write_bmp(opaque.pixels, 6, 5, 24, false), opaque, 0},
      {"32-bit top-down bmp", "image/bmp", testing::write_bmp(translucent.pixels, 6, 5, 32, true), translucent, 0},
  };
}

TEST(TranscodeToPng, GivesThePngOfTheDecodedPixels) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    const auto png = transcode_to_png(c.type, c.bytes);
    ASSERT_TRUE(png.has_value());
    const auto decoded = decode_png(*png);
    ASSERT_TRUE(decoded.has_value());
    // The dimensions must match before the loop, which runs over the decoded bytes and indexes the
    // expected ones with the same i.
    ASSERT_EQ(decoded->width, c.expected.width);
    ASSERT_EQ(decoded->height, c.expected.height);
    for (std::size_t i = 0; i < decoded->pixels.size(); ++i)
      ASSERT_NEAR(decoded->pixels[i], c.expected.pixels[i], c.tolerance) << "byte " << i;
  }
}

TEST(TranscodeToPng, OtherTypesDamagedAndMislabelledDataGiveNothing) {
  const auto all = cases();
  for (const auto& c : all) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(transcode_to_png(c.type, {}).has_value());
    EXPECT_FALSE(transcode_to_png(c.type, std::span(c.bytes).first(c.bytes.size() * 2 / 3)).has_value());
    for (const auto& other : all) {
      // Entries sharing a type are skipped because their bytes are valid under that label, as with
      // the two GIFs. For the rest, the data must really be of the declared type; its content is
      // not used to pick another decoder.
      if (other.type != c.type) {
        EXPECT_FALSE(transcode_to_png(other.type, c.bytes).has_value()) << other.type;
      }
    }
  }
  const auto jpeg = all.front().bytes;
  // The bytes are a valid JPEG, so "image/jpg" and "IMAGE/JPEG" can fail only on the type string:
  // the match is exact and case-sensitive, with no aliases.
  for (const char* type : {"image/png", "image/tiff", "image/jpg", "IMAGE/JPEG", "text/plain", ""}) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(transcode_to_png(type, jpeg).has_value());
  }
}

}  // namespace
}  // namespace quorvane::clipboard
