#pragma once

#include <cstdint>
#include <vector>

// Small images written with the reference libraries, for decoder and encoder tests.
namespace quorvane::clipboard::testing {

struct PngSpec {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int color_type = 0;  // PNG_COLOR_TYPE_*
  int bit_depth = 8;
  std::vector<std::uint8_t> rows;           // packed rows as the format stores them, big-endian 16-bit samples
  std::vector<std::uint8_t> palette;        // RGB triples
  std::vector<std::uint8_t> palette_alpha;  // tRNS entries
  bool interlaced = false;
};
std::vector<std::uint8_t> write_png(const PngSpec& spec);

// libpng at zlib level 1 with all filters; the reference that the encoder benchmark compares against.
std::vector<std::uint8_t> write_png_rgba_libpng(const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                                std::uint32_t height, int zlib_level);

// Interleaved 8-bit samples; samples_per_pixel 3 (RGB) or 4 (RGB + unassociated alpha).
std::vector<std::uint8_t> write_tiff(const std::vector<std::uint8_t>& samples, std::uint32_t width,
                                     std::uint32_t height, int samples_per_pixel);

// components 1 (grey), 3 (RGB) or 4 (CMYK, written with an Adobe marker), quality 100.
std::vector<std::uint8_t> write_jpeg(const std::vector<std::uint8_t>& samples, std::uint32_t width,
                                     std::uint32_t height, int components);

// Lossless (exact) or lossy WebP of 8-bit RGBA pixels.
std::vector<std::uint8_t> write_webp(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height,
                                     bool lossless);

// A GIF89a of palette indices (one byte a pixel) with a global colour map of RGB triples (a power of two of them),
// the frame at the screen's full size; `transparent_index` (or -1) goes into a graphic control block.
std::vector<std::uint8_t> write_gif(const std::vector<std::uint8_t>& indices, std::uint32_t width, std::uint32_t height,
                                    const std::vector<std::uint8_t>& palette, int transparent_index, bool interlaced);

// An uncompressed BMP with a 40-byte header: 24 bits (RGB) or 32 bits (RGB and alpha) a pixel, rows stored bottom
// to top unless `top_down`.
std::vector<std::uint8_t> write_bmp(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height,
                                    int bits, bool top_down);

// Rewrites the stored width and height of a file made above (the IHDR with its CRC, the TIFF tags, the SOF).
void patch_png_size(std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height);
void patch_tiff_size(std::vector<std::uint8_t>& tiff, std::uint32_t width, std::uint32_t height);
void patch_jpeg_size(std::vector<std::uint8_t>& jpeg, std::uint16_t width, std::uint16_t height);

}  // namespace quorvane::clipboard::testing
