#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <new>

#include "clipboard/image/image_decode.h"

namespace quorvane::clipboard {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool truncated = false;
};

[[noreturn]] void on_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
// libjpeg only warns when the data ends early and fills the rest with grey; that counts as damage here.
void on_message(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  if (level < 0 && err->base.msg_code == JWRN_JPEG_EOF) err->truncated = true;
}
void on_output(j_common_ptr) {}

// Everything with a destructor lives here, outside the frame that calls setjmp.
struct Decoded {
  RgbaImage image;
  std::vector<std::uint8_t> cmyk_row;
};

void cmyk_to_rgba(const std::uint8_t* cmyk, std::uint8_t* rgba, std::uint32_t width, bool inverted) {
  for (std::uint32_t x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
    // Adobe writes CMYK inverted: each stored value is the amount of ink missing.
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = inverted ? cmyk[c] : 255u - cmyk[c];
      rgba[c] = static_cast<std::uint8_t>((v * k + 127) / 255);
    }
    rgba[3] = 255;
  }
}

// Only trivially destructible locals here: libjpeg leaves this frame by longjmp on any damage.
bool read_jpeg(jpeg_decompress_struct* cinfo, ErrorManager* err, std::span<const std::uint8_t> bytes, Decoded* out) {
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = static_cast<long>(kMaxDecodedImageBytes);
  jpeg_mem_src(cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_calc_output_dimensions(cinfo);
  const std::uint32_t width = cinfo->output_width;
  const std::uint32_t height = cinfo->output_height;
  const std::uint64_t byte_size = std::uint64_t{width} * height * 4;
  if (width == 0 || height == 0 || byte_size > kMaxDecodedImageBytes) return false;

  out->image.pixels.resize(byte_size);
  if (cmyk) out->cmyk_row.resize(std::size_t{width} * 4);
  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != 4) return false;
  while (cinfo->output_scanline < height) {
    std::uint8_t* dest = out->image.pixels.data() + std::size_t{cinfo->output_scanline} * width * 4;
    JSAMPROW row = cmyk ? out->cmyk_row.data() : dest;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
    if (cmyk) cmyk_to_rgba(out->cmyk_row.data(), dest, width, cinfo->saw_Adobe_marker);
  }
  if (err->truncated) return false;
  jpeg_finish_decompress(cinfo);
  out->image.width = width;
  out->image.height = height;
  return true;
}

}  // namespace

std::optional<RgbaImage> decode_jpeg(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = on_error;
  err.base.emit_message = on_message;
  err.base.output_message = on_output;
  Decoded decoded;
  bool ok = false;
  try {
    ok = read_jpeg(&cinfo, &err, bytes, &decoded);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return std::nullopt;
  return std::move(decoded.image);
}

}  // namespace quorvane::clipboard
