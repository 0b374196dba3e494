#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "clipboard/image/image_decode.h"

namespace quorvane::clipboard {
namespace {

struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

// Everything with a destructor lives here, outside the frame that calls setjmp.
struct Decoded {
  RgbaImage image;
  std::vector<png_bytep> rows;
};

[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (reader->bytes.size() - reader->offset < length) png_error(png, "truncated");
  std::memcpy(out, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
}

// Only trivially destructible locals here: libpng leaves this frame by longjmp on any damage.
bool read_png(png_structp png, png_infop info, Decoded* out) {
  if (setjmp(png_jmpbuf(png))) return false;

  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const std::uint64_t byte_size = std::uint64_t{width} * height * 4;
  if (width == 0 || height == 0 || byte_size > kMaxDecodedImageBytes) return false;

  const int color_type = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // no effect when alpha is already there
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) return false;

  out->image.width = width;
  out->image.height = height;
  out->image.pixels.resize(byte_size);
  out->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) out->rows[y] = out->image.pixels.data() + std::size_t{y} * width * 4;
  png_read_image(png, out->rows.data());
  png_read_end(png, nullptr);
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
  Decoded decoded;
  bool ok = false;
  try {
    ok = read_png(png, info, &decoded);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return std::nullopt;
  return std::move(decoded.image);
}

}  // namespace quorvane::clipboard
