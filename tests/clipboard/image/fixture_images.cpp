/*
 * Encodes raw samples into complete image files held in byte vectors, and rewrites the size fields
 * of finished PNG, TIFF and JPEG files. PNG and GIF reach the vector through write callbacks, TIFF
 * takes a detour through a temporary file, JPEG and WebP arrive in a library buffer that is copied
 * and then freed, and BMP is laid out by hand. The patch functions change only the claimed size
 * and leave the compressed data alone, so a test can get a header that promises far more than the
 * file holds.
 */
#include "fixture_images.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "support/temp_folder.h"

namespace quorvane::clipboard::testing {
namespace {

// The io pointer is the one given to png_set_write_fn, here the output vector, so each piece of
// the file lands at its end.
void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Without a flush function libpng falls back to one that treats the io pointer as a FILE, so this
// empty one has to be passed.
void flush(png_structp) {}

std::uint32_t read_be32(const std::uint8_t* p) {
  // The bytes are widened before the shift, since a plain int would overflow for a top byte of 128
  // or more.
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
void write_be32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

std::vector<std::uint8_t> write_png(const PngSpec& spec) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png write failed");
  png_set_write_fn(png, &out, append, flush);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.color_type,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // An incomplete last triple is dropped: 7 bytes give two colours.
  for (std::size_t i = 0; i + 2 < spec.palette.size(); i += 3)
    palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // tRNS may hold fewer entries than the palette; the colours past its end are opaque.
  if (!spec.palette_alpha.empty())
    png_set_tRNS(png, info, spec.palette_alpha.data(), static_cast<int>(spec.palette_alpha.size()), nullptr);
  png_write_info(png, info);
  // The row size follows from the header: 3 pixels of 2 bits take one byte. spec.rows must hold
  // height times this many bytes, because the row pointers below step through it without a check.
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows(spec.height);
  for (std::uint32_t y = 0; y < spec.height; ++y) rows[y] = const_cast<png_bytep>(spec.rows.data() + y * row_bytes);
  // Takes the whole table of rows at once, because with Adam7 libpng goes over the image once for
  // each pass.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> write_png_rgba_libpng(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                                std::uint32_t height, int zlib_level) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("png write failed");
  png_set_write_fn(png, &out, append, flush);
  png_set_compression_level(png, zlib_level);
  // With several filters allowed, libpng picks one for each row from that row's pixels.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + std::size_t{y} * width * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> write_tiff(const std::vector<std::uint8_t>& samples, std::uint32_t width,
                                     std::uint32_t height, int samples_per_pixel) {
  const test_support::TempFolder folder;
  const auto path = folder / "fixture.tif";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) throw std::runtime_error("tiff open failed");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples_per_pixel);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // Each row becomes a strip with its own LZW stream, so a 64-row image has 64 strips.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
  // The fourth sample needs this tag to count as alpha; "unassociated" says that the colours are
  // not multiplied by it.
  if (samples_per_pixel == 4) {
    std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  for (std::uint32_t y = 0; y < height; ++y)
    TIFFWriteScanline(tif, const_cast<std::uint8_t*>(samples.data() + std::size_t{y} * width * samples_per_pixel), y,
                      0);
  // Closing writes the directory and flushes the file, so it must come before the file is read
  // back.
  TIFFClose(tif);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes;
}

std::vector<std::uint8_t> write_jpeg(const std::vector<std::uint8_t>& samples, std::uint32_t width,
                                     std::uint32_t height, int components) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  // The error manager has to be in place before jpeg_create_compress, which can already report
  // errors. The standard one ends the process on a fatal error, so no failure check follows the
  // calls below.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer and may replace it as the data grows. The pointer and size are
  // final only after jpeg_finish_compress, and the buffer is then released with free, not by
  // jpeg_destroy_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
  // that is set afterwards.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + std::size_t{cinfo.next_scanline} * width * components);
    // Advances next_scanline, which is what ends the loop.
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

std::vector<std::uint8_t> write_webp(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height,
                                     bool lossless) {
  std::uint8_t* out = nullptr;
  const int stride = static_cast<int>(width * 4);
  // Both encoders allocate the output themselves and return 0 on failure. The buffer belongs to
  // libwebp and goes back through WebPFree.
  const std::size_t size =
      lossless ? WebPEncodeLosslessRGBA(rgba.data(), static_cast<int>(width), static_cast<int>(height), stride, &out)
               : WebPEncodeRGBA(rgba.data(), static_cast<int>(width), static_cast<int>(height), stride, 90, &out);
  if (size == 0) throw std::runtime_error("webp encode failed");
  std::vector<std::uint8_t> bytes(out, out + size);
  WebPFree(out);
  return bytes;
}

std::vector<std::uint8_t> write_gif(const std::vector<std::uint8_t>& indices, std::uint32_t width, std::uint32_t height,
                                    const std::vector<std::uint8_t>& palette, int transparent_index, bool interlaced) {
  std::vector<std::uint8_t> out;
  // giflib hands the pointer given to EGifOpen back as UserData, and takes a return value other
  // than length as a failed write.
  auto append_gif = [](GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
  };
  int error = 0;
  GifFileType* gif = EGifOpen(&out, append_gif, &error);
  if (gif == nullptr) throw std::runtime_error("gif open failed");
  const int count = static_cast<int>(palette.size() / 3);
  std::vector<GifColorType> colors;
  for (int i = 0; i < count; ++i) colors.push_back({palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]});
  // Gives null unless the count is a power of two, so a palette of 3 colours leaves ok false and
  // ends in the exception at the bottom.
  ColorMapObject* map = GifMakeMapObject(count, colors.data());
  // The screen descriptor call writes the version to the file, so the choice of GIF89a has to come
  // before it.
  EGifSetGifVersion(gif, true);
  bool ok = map != nullptr && EGifPutScreenDesc(gif, static_cast<int>(width), static_cast<int>(height),
                                                map->BitsPerPixel, 0, map) == GIF_OK;
  // A graphic control block applies to the image after it, so it goes between the screen
  // descriptor and the image descriptor.
  if (ok && transparent_index >= 0) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, transparent_index};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
  }
  ok = ok &&
       EGifPutImageDesc(gif, 0, 0, static_cast<int>(width), static_cast<int>(height), interlaced, nullptr) == GIF_OK;
  // An interlaced frame is written in its stored row order: every 8th row from 0, from 4, every 4th from 2, 2nd from 1.
  std::vector<std::uint32_t> order;
  // A height of 10 gives the order 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. giflib writes
  // lines in the order it gets them, so the reordering has to happen here.
  const std::uint32_t starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
    for (std::uint32_t y = interlaced ? starts[pass] : 0; y < height; y += interlaced ? steps[pass] : 1)
      order.push_back(y);
  for (std::uint32_t y : order)
    ok = ok && EGifPutLine(gif, const_cast<GifPixelType*>(indices.data() + std::size_t{y} * width),
                           static_cast<int>(width)) == GIF_OK;
  GifFreeMapObject(map);
  // The close comes first in the condition so that it runs, and frees the handle, even when an
  // earlier step failed.
  if (EGifCloseFile(gif, &error) != GIF_OK || !ok) throw std::runtime_error("gif write failed");
  return out;
}

std::vector<std::uint8_t> write_bmp(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height,
                                    int bits, bool top_down) {
  // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
  // 3 words, 12 bytes. The padding stays zero from the vector's initial fill.
  const std::uint32_t row_bytes = (width * static_cast<std::uint32_t>(bits) + 31) / 32 * 4;
  const std::uint32_t data_offset = 14 + 40;
  std::vector<std::uint8_t> out(data_offset + std::size_t{row_bytes} * height);
  auto le = [&](std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  // Header fields not set below stay zero, among them the compression at offset 30, where zero
  // means uncompressed.
  out[0] = 'B';
  out[1] = 'M';
  le(2, static_cast<std::uint32_t>(out.size()), 4);
  le(10, data_offset, 4);
  le(14, 40, 4);
  le(18, width, 4);
  // A negative height marks rows stored top to bottom: a height of 2 is written as 0xFFFFFFFE.
  le(22, top_down ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)) : height, 4);
  le(26, 1, 2);  // planes
  le(28, static_cast<std::uint32_t>(bits), 2);
  for (std::uint32_t y = 0; y < height; ++y) {
    // Bottom to top, row 0 of a 3-row image is stored as row 2.
    const std::uint32_t stored_row = top_down ? y : height - 1 - y;
    std::uint8_t* row = &out[data_offset + std::size_t{stored_row} * row_bytes];
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgba[(std::size_t{y} * width + x) * 4];
      std::uint8_t* q = row + x * static_cast<std::uint32_t>(bits / 8);
      // BMP keeps a pixel as blue, green, red, so the first and third samples swap places. At 24
      // bits the alpha is dropped.
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
      if (bits == 32) q[3] = p[3];
    }
  }
  return out;
}

void patch_png_size(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height) {
  // Signature (8), IHDR length (4), "IHDR" (4), then width and height; the CRC covers type and data.
  write_be32(&png[16], width);
  write_be32(&png[20], height);
  // IHDR holds 13 bytes, so the CRC runs over 17 bytes from offset 12 and is stored at offset 29.
  // With a stale CRC the file could be refused for its checksum before the size matters.
  const std::uint32_t length = read_be32(&png[8]);
  write_be32(&png[16 + length], static_cast<std::uint32_t>(crc32(0, &png[12], 4 + length)));
}

void patch_tiff_size(std::vector<std::uint8_t>& tiff, std::uint32_t width, std::uint32_t height) {
  // Little-endian files only, as libtiff writes them here.
  auto le16 = [&](std::size_t at) { return static_cast<std::uint32_t>(tiff[at] | tiff[at + 1] << 8); };
  auto le32 = [&](std::size_t at) { return le16(at) | le16(at + 2) << 16; };
  // Bytes 4 to 7 hold the offset of the first directory: a 16-bit entry count, then 12-byte
  // entries with the tag at 0, the type at 2, the count at 4 and the value at 8.
  const std::size_t ifd = le32(4);
  const std::uint32_t count = le16(ifd);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + i * 12;
    const std::uint32_t tag = le16(entry);
    if (tag != TIFFTAG_IMAGEWIDTH && tag != TIFFTAG_IMAGELENGTH) continue;
    const std::uint32_t value = tag == TIFFTAG_IMAGEWIDTH ? width : height;
    // The type is forced to 32 bits because a size may be stored as a 16-bit SHORT, which could
    // not hold a value such as 100,000,000. The entry's count of one stays as it is.
    tiff[entry + 2] = TIFF_LONG;
    tiff[entry + 3] = 0;
    for (int b = 0; b < 4; ++b) tiff[entry + 8 + b] = static_cast<std::uint8_t>(value >> (8 * b));
  }
}

void patch_jpeg_size(std::vector<std::uint8_t>& jpeg, std::uint16_t width, std::uint16_t height) {
  // The search starts after the two-byte start marker and changes the first match only. The bound
  // keeps the last write, at i + 8, inside the file; without a match the file stays unchanged.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      // Marker (2), length (2), precision (1), then height and width, big-endian.
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return;
    }
  }
}

}  // namespace quorvane::clipboard::testing
