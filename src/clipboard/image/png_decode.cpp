#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "clipboard/image/image_decode.h"

namespace quorvane::clipboard {
namespace {

// Ancillary chunks (text, ICC profiles) are held in memory while read; larger ones fail the image.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
// zlib's inflate state and window, and libpng's structures.
constexpr std::uint64_t kFixedWorkingBytes = 256 * 1024;

struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (reader->bytes.size() - reader->offset < length) png_error(png, "truncated");
  std::memcpy(out, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
}

// The size of the image data once inflated: every row of every interlace pass, each with its filter byte.
std::uint64_t inflated_size(png_uint_32 width, png_uint_32 height, unsigned bits_per_pixel, bool interlaced) {
  auto rows = [&](png_uint_32 w, png_uint_32 h) {
    return std::uint64_t{h} * (1 + (std::uint64_t{w} * bits_per_pixel + 7) / 8);
  };
  if (!interlaced) return rows(width, height);
  std::uint64_t total = 0;
  for (int pass = 0; pass < 7; ++pass) {
    const png_uint_32 w = PNG_PASS_COLS(width, pass);
    const png_uint_32 h = PNG_PASS_ROWS(height, pass);
    if (w != 0 && h != 0) total += rows(w, h);
  }
  return total;
}

// Only trivially destructible locals here: libpng leaves this frame by longjmp on any damage.
bool read_png(png_structp png, png_infop info, std::size_t input_size, RgbaImage* out) {
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const unsigned bits_per_pixel = unsigned{png_get_channels(png, info)} * png_get_bit_depth(png, info);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  // A header that the file's data cannot fill is refused before anything is allocated for it.
  if (!input_can_hold(inflated_size(width, height, bits_per_pixel, interlaced), input_size, kDeflateMaxRatio))
    return false;
  // libpng keeps the current and the previous row, each at up to 8 bytes a pixel before the transforms.
  const std::uint64_t working = 2 * (std::uint64_t{width} * 8 + 64) + kMaxChunkBytes + kFixedWorkingBytes;
  const auto byte_size = decode_pixel_bytes(width, height, working);
  if (!byte_size) return false;

  const int color_type = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // no effect when alpha is already there
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t row_bytes = std::size_t{width} * 4;
  if (png_get_rowbytes(png, info) != row_bytes) return false;

  out->pixels.resize(*byte_size);
  // Row by row into the pixels, so no table of row pointers is needed; each pass revisits every row.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, out->pixels.data() + y * row_bytes, nullptr);
  png_read_end(png, nullptr);
  out->width = width;
  out->height = height;
  return true;
}

}  // namespace

std::optional<RgbaImage> decode_png(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  Reader reader{bytes};
  png_set_read_fn(png, &reader, read_bytes);
  // Lives outside the frame that calls setjmp, since it has a destructor.
  RgbaImage image;
  bool ok = false;
  try {
    ok = read_png(png, info, bytes.size(), &image);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return std::nullopt;
  return image;
}

}  // namespace quorvane::clipboard
