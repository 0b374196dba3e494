/*
 * Checks the image decoders for three things: the right pixels from files made by the fixture
 * writers or by hand, an empty result for damaged, cut or foreign data, and little memory spent on
 * headers that claim huge images. Memory is measured in two ways. The allocation probe sees
 * requests made through operator new in this process, while the address space probe runs the
 * decode in a child process and so also catches what C libraries take from malloc.
 */
#include "clipboard/image/image_decode.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "address_space_probe.h"
#include "allocation_probe.h"
#include "fixture_images.h"

namespace quorvane::clipboard {
namespace {

using testing::PngSpec;

PngSpec spec(std::uint32_t width, std::uint32_t height, int color_type, int bit_depth, std::vector<std::uint8_t> rows,
             std::vector<std::uint8_t> palette = {}, std::vector<std::uint8_t> palette_alpha = {},
             bool interlaced = false) {
  // The values are matched to PngSpec's members by position, so reordering those members changes
  // what each argument here means.
  return PngSpec{
      width, height, color_type, bit_depth, std::move(rows), std::move(palette), std::move(palette_alpha), interlaced};
}

RgbaImage rgba(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels) {
  return RgbaImage{width, height, std::move(pixels)};
}

struct PngCase {
  const char* name;
  PngSpec spec;
  RgbaImage expected;
};

TEST(DecodePng, ConvertsEveryLayoutToRgba) {
  // The 2-bit row holds the indices 0, 1, 2 from the high bits down, and its last two bits are
  // padding. The 16-bit samples repeat one byte, such as 0x8080, so that dividing by 257 and
  // dropping the low byte give the same result, 0x80.
  const PngCase cases[] = {
      {"rgba 8-bit", spec(2, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 250, 251, 252, 0}),
       rgba(2, 1, {1, 2, 3, 4, 250, 251, 252, 0})},
      {"rgb 8-bit gets opaque alpha", spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60}),
       rgba(2, 1, {10, 20, 30, 255, 40, 50, 60, 255})},
      {"palette with transparency",
       spec(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 128}),
       rgba(3, 1, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255})},
      {"2-bit palette", spec(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {0b00'01'10'00}, {9, 8, 7, 6, 5, 4, 3, 2, 1}),
       rgba(3, 1, {9, 8, 7, 255, 6, 5, 4, 255, 3, 2, 1, 255})},
      {"1-bit grey expands to 0 and 255", spec(3, 2, PNG_COLOR_TYPE_GRAY, 1, {0b101'00000, 0b010'00000}),
       rgba(3, 2, {255, 255, 255, 255, 0,   0,   0,   255, 255, 255, 255, 255,  //
                   0,   0,   0,   255, 255, 255, 255, 255, 0,   0,   0,   255})},
      {"8-bit grey is repeated", spec(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 200}),
       rgba(2, 1, {7, 7, 7, 255, 200, 200, 200, 255})},
      {"grey with alpha", spec(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {7, 0, 200, 99}),
       rgba(2, 1, {7, 7, 7, 0, 200, 200, 200, 99})},
      {"16-bit rgba reduced to 8 bits",
       spec(1, 1, PNG_COLOR_TYPE_RGBA, 16, {0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00, 0x01, 0x01}),
       rgba(1, 1, {255, 128, 0, 1})},
      {"16-bit grey", spec(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x12, 0xFE, 0xFE}),
       rgba(2, 1, {0x12, 0x12, 0x12, 255, 0xFE, 0xFE, 0xFE, 255})},
      {"interlaced", spec(3, 3, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {}, true),
       rgba(3, 3, {1, 1,   1, 255, 2, 2,   2, 255, 3, 3,   3, 255, 4, 4,   4, 255, 5, 5,
                   5, 255, 6, 6,   6, 255, 7, 7,   7, 255, 8, 8,   8, 255, 9, 9,   9, 255})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares an optional with a plain image, so an empty result fails here too and needs no
    // check of its own.
    EXPECT_EQ(decode_png(testing::write_png(c.spec)), c.expected);
  }
}

TEST(DecodeTiff, ReadsRgbAndUnassociatedAlpha) {
  const std::vector<std::uint8_t> rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  EXPECT_EQ(decode_tiff(testing::write_tiff(rgb, 2, 2, 3)),
            rgba(2, 2, {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255}));

  const std::vector<std::uint8_t> with_alpha = {200, 100, 50, 255, 200, 100, 50, 128};
  const auto decoded = decode_tiff(testing::write_tiff(with_alpha, 2, 1, 4));
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->pixels.size(), 8u);
  // One step of tolerance leaves room for a decoder that multiplies by alpha and divides again:
  // 200 * 128 / 255 rounds to 100, and 100 * 255 / 128 comes back as 199.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(decoded->pixels[i], with_alpha[i], 1) << i;
}

TEST(DecodeJpeg, ReadsRgbGreyAndCmykWithOpaqueAlpha) {
  struct Case {
    const char* name;
    int components;
    std::vector<std::uint8_t> pixel;  // one sample per component
    std::vector<std::uint8_t> expected_rgba;
  };
  // In the half black case the inks at 255 mean none, and a black sample of 128 leaves 255 * 128 /
  // 255 = 128 in each colour.
  const Case cases[] = {
      {"rgb", 3, {200, 100, 50}, {200, 100, 50, 255}},
      {"grey", 1, {90}, {90, 90, 90, 255}},
      // Adobe CMYK stores the ink inverted: no cyan, full magenta and yellow, no black is red.
      {"cmyk", 4, {255, 0, 0, 255}, {255, 0, 0, 255}},
      {"cmyk with half black", 4, {255, 255, 255, 128}, {128, 128, 128, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> samples;
    // With one colour over the whole 16 x 8 image there is no detail for JPEG to lose and no
    // neighbour to blend with, so the small tolerance below is enough.
    for (int i = 0; i < 16 * 8; ++i) samples.insert(samples.end(), c.pixel.begin(), c.pixel.end());
    const auto decoded = decode_jpeg(testing::write_jpeg(samples, 16, 8, c.components));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 16u);
    EXPECT_EQ(decoded->height, 8u);
    for (std::size_t i = 0; i < decoded->pixels.size(); ++i)
      ASSERT_NEAR(decoded->pixels[i], c.expected_rgba[i % 4], 2) << i;
  }
}

TEST(DecodeJpeg, DataThatLibjpegOnlyWarnsAboutIsDamage) {
  std::vector<std::uint8_t> rgb(64 * 64 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 13);
  const auto valid = testing::write_jpeg(rgb, 64, 64, 3);
  // Shows that the undamaged file decodes, so the refusals below come from the damage and not from
  // the fixture.
  ASSERT_TRUE(decode_jpeg(valid).has_value());
  const std::vector<std::uint8_t> end_of_image = {0xFF, 0xD9};
  // libjpeg fills in the missing part of such a file and finishes with a warning only, so the
  // decoder has to take a warning as failure to refuse it.
  auto closed_early = std::vector<std::uint8_t>(valid.begin(), valid.begin() + valid.size() / 2);
  closed_early.insert(closed_early.end(), end_of_image.begin(), end_of_image.end());
  // The last two bytes are the end marker; they are cut off so that the stray pair can stand
  // before a new one.
  auto stray_bytes = std::vector<std::uint8_t>(valid.begin(), valid.end() - 2);
  stray_bytes.insert(stray_bytes.end(), {0x12, 0x34, 0xFF, 0xD9});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"scan data cut and closed with an end marker", closed_early},  // "premature end of data segment"
      {"bytes between the scan and the end marker", stray_bytes},     // "extraneous bytes before marker"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode_jpeg(c.bytes).has_value());
  }
}

using Decoder = std::function<std::optional<RgbaImage>(std::span<const std::uint8_t>)>;

struct Format {
  const char* name;
  Decoder decode;
  std::vector<std::uint8_t> valid;
};

// The byte limit test patches these entries by index, so the order png, tiff, jpeg has to stay.
std::vector<Format> formats() {
  std::vector<std::uint8_t> grey(64 * 64);
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> rgb(64 * 64 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 13);
  return {
      {"png", decode_png, testing::write_png(spec(64, 64, PNG_COLOR_TYPE_GRAY, 8, grey))},
      {"tiff", decode_tiff, testing::write_tiff(rgb, 64, 64, 3)},
      {"jpeg", decode_jpeg, testing::write_jpeg(rgb, 64, 64, 3)},
  };
}

TEST(DecodeDamaged, TruncatedCorruptAndForeignDataGiveNothing) {
  const auto all = formats();
  for (const auto& f : all) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(f.decode(f.valid).has_value());
    EXPECT_FALSE(f.decode({}).has_value());
    // In a PNG the last 12 bytes are exactly the IEND chunk (length, type and CRC, no data), so
    // the second cut leaves all the pixel data and removes only the end of the file.
    for (std::size_t keep : {f.valid.size() / 2, f.valid.size() - 12, std::size_t{4}}) {
      SCOPED_TRACE(keep);
      EXPECT_FALSE(f.decode(std::span(f.valid).first(keep)).has_value());
    }
    // Overwrite the middle of the file, where the compressed data lies.
    auto damaged = f.valid;
    // Writes 24 bytes from the middle on, so a fixture must be at least 48 bytes long.
    for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 24; ++i) damaged[i] = 0xFF;
    // JPEG has no checksum: damage may decode to other pixels, but must not crash.
    if (std::string(f.name) == "jpeg") {
      (void)f.decode(damaged);
    } else {
      EXPECT_FALSE(f.decode(damaged).has_value());
    }

    for (const auto& other : all) {
      // Compares addresses, which works because both references point into the same vector; a
      // format is not tested as foreign to itself.
      if (&other == &f) continue;
      EXPECT_FALSE(f.decode(other.valid).has_value()) << other.name;
    }
  }
}

TEST(DecodeLimits, ImagesAboveTheByteLimitAreRefusedBeforeAllocating) {
  auto all = formats();
  // 30,000 x 30,000 x 4 is 3,600,000,000 bytes, well above kMaxDecodedImageBytes. The rest of each
  // file stays valid, so the size is the only thing wrong with it.
  testing::patch_png_size(all[0].valid, 30000, 30000);
  testing::patch_tiff_size(all[1].valid, 30000, 30000);
  testing::patch_jpeg_size(all[2].valid, 30000, 30000);
  for (const auto& f : all) {
    SCOPED_TRACE(f.name);
    // The reset comes after the files are built, so that the fixtures' own requests do not count
    // towards the 1 MiB bound.
    testing::reset_largest_allocation();
    EXPECT_FALSE(f.decode(f.valid).has_value());
    EXPECT_LT(testing::largest_allocation(), std::size_t{1} << 20);
  }
}

// Hand-built files of a few dozen bytes whose headers ask for a large image.
std::vector<std::uint8_t> png_chunk(const char* type, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> chunk;
  // The length counts the data alone, without type and CRC; an IEND chunk has length 0.
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(data.size() >> shift));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC covers type and data, so it starts after the four length bytes.
  const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
  return chunk;
}

std::vector<std::uint8_t> tiny_png(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(v >> shift));
  // Bit depth and colour type, then the compression, filter and interlace methods, all zero.
  header.insert(header.end(), {8, PNG_COLOR_TYPE_RGBA, 0, 0, 0});
  // Two rows' worth of zeros, deflated.
  std::vector<std::uint8_t> data(32);
  uLongf size = static_cast<uLongf>(data.size());
  // Ten bytes are two rows of a one-pixel-wide RGBA image: a filter byte and four samples each.
  // Any larger size in the header claims more than the data holds.
  const std::vector<std::uint8_t> rows(10, 0);
  // On entry size is the room in data, on return the length used, which the resize then cuts to.
  compress(data.data(), &size, rows.data(), static_cast<uLong>(rows.size()));
  data.resize(size);
  for (const auto& chunk : {png_chunk("IHDR", header), png_chunk("IDAT", data), png_chunk("IEND", {})})
    png.insert(png.end(), chunk.begin(), chunk.end());
  return png;
}

void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An uncompressed 8-bit grey TIFF in one strip whose pixel data, `grey`, follows its directory (none for a
// hostile header).
std::vector<std::uint8_t> uncompressed_tiff(std::uint32_t width, std::uint32_t height,
                                            const std::vector<std::uint8_t>& grey = {}) {
  std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0};
  put_le(tiff, 8, 4);
  // The directory starts at offset 8 and takes 2 + 9 * 12 + 4 = 114 bytes, so the pixels begin at
  // 122, the strip offset under tag 273. Another entry would move that offset by 12. TIFF wants
  // the tags in ascending order.
  const std::uint32_t entries[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},
                                      {259, 3, 1},     {262, 3, 1},      {273, 4, 122},
                                      {277, 3, 1},     {278, 4, height}, {279, 4, width * height}};
  put_le(tiff, 9, 2);
  for (const auto& e : entries) {
    put_le(tiff, e[0], 2);
    put_le(tiff, e[1], 2);
    put_le(tiff, 1, 4);
    // The value field is four bytes wide for both types. A 16-bit value (type 3) sits in the first
    // two in little-endian order, so writing it as 32 bits puts it in the right place.
    put_le(tiff, e[2], 4);
  }
  // A zero offset for the next directory ends the list.
  put_le(tiff, 0, 4);
  tiff.insert(tiff.end(), grey.begin(), grey.end());
  return tiff;
}

std::vector<std::uint8_t> tiny_gif(std::uint16_t width, std::uint16_t height) {
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  put_le(gif, width, 2);
  put_le(gif, height, 2);
  gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // a global map of two colours
  gif.push_back(0x2C);
  // Left and top, 16 bits each, written as one 32-bit zero.
  put_le(gif, 0, 4);
  put_le(gif, width, 2);
  put_le(gif, height, 2);
  // No local map, a minimum code size of 2, one sub-block of two bytes, the empty sub-block that
  // ends the data, and the trailer. Codes of 3 bits or more leave room for at most five in those
  // two bytes, nowhere near the 64,000,000 pixels of an 8,000 x 8,000 claim.
  gif.insert(gif.end(), {0, 2, 2, 0x4C, 0x01, 0, 0x3B});
  return gif;
}

std::vector<std::uint8_t> tiny_bmp(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bmp = {'B', 'M'};
  // The file size is 54, just the two headers: no pixel row follows, whatever the header claims.
  put_le(bmp, 54, 4);
  put_le(bmp, 0, 4);
  put_le(bmp, 54, 4);
  put_le(bmp, 40, 4);
  put_le(bmp, width, 4);
  put_le(bmp, height, 4);
  put_le(bmp, 1, 2);
  put_le(bmp, 24, 2);
  // Fills the remaining 24 header bytes with zeros, the compression field among them.
  bmp.resize(54);
  return bmp;
}

// A 1 x 1 lossless WebP whose header is rewritten to width x height.
std::vector<std::uint8_t> webp_claiming(std::uint32_t width, std::uint32_t height) {
  auto webp = testing::write_webp({1, 2, 3, 4}, 1, 1, true);
  // "RIFF", size, "WEBP", "VP8L", chunk size, the 0x2F signature, then 14 bits each of width - 1 and height - 1.
  const std::uint32_t bits = (width - 1) | (height - 1) << 14 | (webp[24] & 0xF0u) << 24;
  // Sizes are stored less one, so 16,383 goes in as 16,382. The top four bits of the fourth byte,
  // the alpha flag and the version, are kept from the encoded file.
  for (int i = 0; i < 4; ++i) webp[21 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return webp;
}

TEST(DecodeLimits, HostileHeadersAreRefusedBeforeAnythingLargeIsAllocated) {
  std::vector<std::uint8_t> rgb(16 * 16 * 3, 7);
  auto jpeg = testing::write_jpeg(rgb, 16, 16, 3);
  testing::patch_jpeg_size(jpeg, 11000, 11000);
  auto lzw_tiff = testing::write_tiff(rgb, 16, 16, 3);
  testing::patch_tiff_size(lzw_tiff, 1, 100'000'000);
  struct Case {
    const char* name;
    Decoder decode;
    std::vector<std::uint8_t> bytes;
  };
  // Apart from the WebP, no case exceeds kMaxDecodedImageBytes: 11,000 x 11,000 x 4 is
  // 484,000,000, below 536,870,912. The byte limit alone would let those through, so something
  // else about the file has to get them refused.
  const Case cases[] = {
      // 512 MiB of pixels, within the pixel limit, and a row table twice that size on top.
      {"png of 1 x 134,217,728", decode_png, tiny_png(1, 134'217'728)},
      {"png of 11,000 x 11,000", decode_png, tiny_png(11000, 11000)},
      {"jpeg of 11,000 x 11,000", decode_jpeg, jpeg},
      {"uncompressed tiff of 10,000 x 10,000", decode_tiff, uncompressed_tiff(10000, 10000)},
      {"lzw tiff of 1 x 100,000,000", decode_tiff, lzw_tiff},
      {"gif of 8,000 x 8,000", decode_gif, tiny_gif(8000, 8000)},
      {"bmp of 8,000 x 8,000", decode_bmp, tiny_bmp(8000, 8000)},
      {"webp of 16,383 x 16,383", decode_webp, webp_claiming(16383, 16383)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t growth = testing::peak_address_space_growth([&] { (void)c.decode(c.bytes); });
    // The smallest claims here, 8,000 x 8,000, need 256,000,000 bytes as RGBA, so 16 MiB leaves
    // room for library buffers but not for the pixels.
    EXPECT_LT(growth, std::uint64_t{16} << 20);
    // The measured decode ran in the child, where its result was lost, so a second run here checks
    // the refusal.
    EXPECT_FALSE(c.decode(c.bytes).has_value());
  }
}

TEST(DecodeLimits, UncompressedDataThatFillsItsHeaderDecodes) {
  // 300 x 200 in one strip of 60,000 bytes, which libtiff reads in pieces.
  std::vector<std::uint8_t> grey(300 * 200);
  // 251 does not divide the row length of 300, so each row starts 49 steps on from the one before,
  // and a shifted or repeated row would show.
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<std::uint8_t>(i % 251);
  const auto decoded = decode_tiff(uncompressed_tiff(300, 200, grey));
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->pixels.size(), grey.size() * 4);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    ASSERT_EQ(decoded->pixels[i * 4], grey[i]) << i;
    ASSERT_EQ(decoded->pixels[i * 4 + 3], 255) << i;
  }
  // The header still promises 60,000 bytes while 59,999 follow, which pins the check to the exact
  // byte.
  auto short_by_one = uncompressed_tiff(300, 200, grey);
  short_by_one.pop_back();
  EXPECT_FALSE(decode_tiff(short_by_one).has_value());
}

TEST(DecodeLimits, ImageJustWithinTheLimitDecodes) {
  // 8192 x 16384 x 4 bytes is exactly the limit.
  std::vector<std::uint8_t> rows(8192 * 16384 / 8, 0);
  // One-bit grey packs eight pixels into a byte, so 16 MiB of rows expand to the full 512 MiB. The
  // limit is inclusive: an image of exactly that size must decode.
  const auto decoded = decode_png(testing::write_png(spec(8192, 16384, PNG_COLOR_TYPE_GRAY, 1, rows)));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->pixels.size(), kMaxDecodedImageBytes);
}

}  // namespace
}  // namespace quorvane::clipboard
