/*
 * Checks the PNG encoder from two sides: the output must decode back to the same pixels, and its
 * raw chunk layout must match what is expected. Image builders supply noise, a single colour and
 * striped gradients at sizes from one pixel to several megabytes. Each result goes through
 * decode_png and is also split by a small independent chunk parser, so the container is checked
 * without relying on the decoder. Two further tests cover compression of uniform data and the
 * reaction to a buffer of the wrong length.
 */
#include "clipboard/image/png_encode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "clipboard/image/image_decode.h"

namespace quorvane::clipboard {
namespace {

std::uint32_t be32(const std::uint8_t* p) {
  // PNG integers are big-endian. Each byte is widened before its shift, because a plain uint8_t
  // promotes to signed int, where a top byte of 0x80 or more would not fit after shifting by 24.
  // Bytes 0, 0, 8, 1 give 2049.
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Splits a PNG into its chunks; the signature must be there and the chunk lengths must add up.
std::vector<Chunk> chunks(const std::vector<std::uint8_t>& png) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_GE(png.size(), 8u);
  EXPECT_EQ(std::memcmp(png.data(), kSignature, 8), 0);
  std::vector<Chunk> out;
  // A chunk costs 12 bytes besides its data: 4 for the length, 4 for the type and 4 for the CRC,
  // which is stepped over here. Only landing exactly on the end returns normally; a chunk running
  // past the end, or leftover bytes too few for another chunk, reaches the failure below.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = be32(&png[at]);
    if (at + 12 + length > png.size()) break;
    out.push_back({std::string(reinterpret_cast<const char*>(&png[at + 4]), 4),
                   std::vector<std::uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length)});
    at += 12 + length;
    if (at == png.size()) return out;
  }
  ADD_FAILURE() << "chunk lengths do not add up to the file size";
  return out;
}

RgbaImage random_image(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  // A linear congruential generator whose unsigned arithmetic wraps at 2^32, so a seed always
  // gives the same image. The top byte is taken because the low bits repeat quickly; the lowest
  // one merely alternates.
  for (auto& byte : image.pixels) byte = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return image;
}

RgbaImage flat_image(std::uint32_t width, std::uint32_t height) {
  RgbaImage image{width, height, {}};
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
    image.pixels.insert(image.pixels.end(), {9, 80, 200, 77});
  return image;
}

// A gradient with stripes, so that every filter type wins on some rows.
RgbaImage mixed_image(std::uint32_t width, std::uint32_t height) {
  RgbaImage image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = &image.pixels[(std::size_t{y} * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 3 + y);
      // Every seventh row changes by 31 per pixel along the row, while the rows between are
      // constant across and differ by 5 from one to the next, which favours different predictors.
      p[1] = static_cast<std::uint8_t>(y % 7 == 0 ? x * 31 : y * 5);
      p[2] = static_cast<std::uint8_t>((x / 5 + y / 3) % 2 ? 255 : 0);
      p[3] = static_cast<std::uint8_t>(255 - (x ^ y));
    }
  return image;
}

TEST(EncodePng, DecodesBackPixelExactWithOnlyTheFourChunkKinds) {
  struct Case {
    const char* name;
    RgbaImage image;
  };
  const Case cases[] = {
      {"1x1", random_image(1, 1, 1)},
      {"odd width", random_image(7, 5, 2)},
      {"one column", random_image(1, 33, 3)},
      {"flat", flat_image(64, 48)},
      {"mixed filters", mixed_image(301, 97)},
      // Tall enough to be split into bands deflated on several threads.
      {"large random", random_image(1023, 1100, 4)},
      {"large mixed", mixed_image(2049, 1500)},
      // Few rows of wide data: more bands than the rows fill evenly.
      {"five wide rows", mixed_image(320'000, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto png = encode_png(c.image.pixels, c.image.width, c.image.height);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(decode_png(*png), c.image);

    const auto parts = chunks(*png);
    // IHDR, at least one IDAT and IEND. Stopping here also keeps front() and back() valid below.
    ASSERT_GE(parts.size(), 3u);
    EXPECT_EQ(parts.front().type, "IHDR");
    EXPECT_EQ(parts.back().type, "IEND");
    EXPECT_TRUE(parts.back().data.empty());
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) EXPECT_EQ(parts[i].type, "IDAT");
    // The 13 bytes of IHDR: big-endian width and height, then bit depth 8, colour type 6 (RGBA),
    // and zeros for compression method, filter method and no interlacing. A width of 2049 is
    // written as 0, 0, 8, 1.
    const std::vector<std::uint8_t> ihdr = {static_cast<std::uint8_t>(c.image.width >> 24),
                                            static_cast<std::uint8_t>(c.image.width >> 16),
                                            static_cast<std::uint8_t>(c.image.width >> 8),
                                            static_cast<std::uint8_t>(c.image.width),
                                            static_cast<std::uint8_t>(c.image.height >> 24),
                                            static_cast<std::uint8_t>(c.image.height >> 16),
                                            static_cast<std::uint8_t>(c.image.height >> 8),
                                            static_cast<std::uint8_t>(c.image.height),
                                            8,
                                            6,
                                            0,
                                            0,
                                            0};
    EXPECT_EQ(parts.front().data, ihdr);
  }
}

TEST(EncodePng, FlatImageCompressesFarBelowItsPixelData) {
  const RgbaImage image = flat_image(1000, 1000);
  const auto png = encode_png(image.pixels, image.width, image.height);
  ASSERT_TRUE(png.has_value());
  // The pixel data is 4,000,000 bytes, so the bound asks for a ratio of at least 200 to 1.
  EXPECT_LT(png->size(), 20'000u);
}

// A wrong length is a broken precondition here and ends the process, whereas normalize_image
// returns an error for the same 15 bytes at 2x2. GoogleTest runs suites named DeathTest before the
// others, and the dying call runs in a child process.
TEST(EncodePngDeathTest, WrongBufferLengthStopsTheProgram) {
  const std::vector<std::uint8_t> pixels(15);
  EXPECT_DEATH((void)encode_png(pixels, 2, 2), "Invalid buffer length: expected 16 got 15 for 2x2 image");
}

}  // namespace
}  // namespace quorvane::clipboard
