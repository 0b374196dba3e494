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

// libjpeg's fixed structures, Huffman tables and the few rows of samples that sequential decoding keeps.
constexpr std::uint64_t kFixedWorkingBytes = 1024 * 1024;
constexpr std::uint64_t kRowWorkingBytesPerPixel = 256;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void on_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
// libjpeg only warns about damaged data (a premature end, a bad Huffman code, lost restart markers) and goes on
// with grey or repeated blocks; a warning ends the decoding here. Unknown JFIF revisions and Adobe transform codes
// are about the metadata and pass.
void on_message(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) return;
  on_error(cinfo);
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

// With Huffman coding every block of the first scan costs at least one bit, so a header whose first scan needs
// more blocks than the data has bits cannot be real. (Arithmetic coding can spend less than a bit a block.)
bool first_scan_fits(const jpeg_decompress_struct* cinfo, std::size_t input_size) {
  if (cinfo->arith_code) return true;
  std::uint64_t blocks = 0;
  for (int i = 0; i < cinfo->comps_in_scan; ++i)
    blocks += std::uint64_t{cinfo->cur_comp_info[i]->width_in_blocks} * cinfo->cur_comp_info[i]->height_in_blocks;
  return blocks / 8 <= input_size;
}

// What libjpeg allocates beside our pixels: a file of several scans (progressive, or sequential with the
// components in separate scans) is gathered in a buffer of all its DCT coefficients, 2 bytes a sample.
std::uint64_t working_bytes(const jpeg_decompress_struct* cinfo) {
  std::uint64_t total = kFixedWorkingBytes + std::uint64_t{cinfo->output_width} * kRowWorkingBytesPerPixel;
  if (cinfo->progressive_mode || cinfo->comps_in_scan < cinfo->num_components) {
    for (int c = 0; c < cinfo->num_components; ++c) {
      const jpeg_component_info& comp = cinfo->comp_info[c];
      const std::uint64_t across =
          (comp.width_in_blocks + comp.h_samp_factor - 1) / comp.h_samp_factor * comp.h_samp_factor;
      const std::uint64_t down =
          (comp.height_in_blocks + comp.v_samp_factor - 1) / comp.v_samp_factor * comp.v_samp_factor;
      total += across * down * DCTSIZE2 * sizeof(JCOEF);
    }
  }
  return total;
}

// Only trivially destructible locals here: libjpeg leaves this frame by longjmp on any damage.
bool read_jpeg(jpeg_decompress_struct* cinfo, ErrorManager* err, std::span<const std::uint8_t> bytes, Decoded* out) {
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_calc_output_dimensions(cinfo);
  const std::uint32_t width = cinfo->output_width;
  const std::uint32_t height = cinfo->output_height;
  if (!first_scan_fits(cinfo, bytes.size())) return false;
  const std::uint64_t working = working_bytes(cinfo) + (cmyk ? std::uint64_t{width} * 4 : 0);
  const auto byte_size = decode_pixel_bytes(width, height, working);
  if (!byte_size) return false;
  // A backstop for the estimate: libjpeg fails rather than go past it.
  cinfo->mem->max_memory_to_use = static_cast<long>(kMaxDecodeMemoryBytes - *byte_size);

  // A file of several scans is read whole here, so damage in it shows before the pixels are allocated.
  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != 4) return false;
  out->image.pixels.resize(*byte_size);
  if (cmyk) out->cmyk_row.resize(std::size_t{width} * 4);
  while (cinfo->output_scanline < height) {
    std::uint8_t* dest = out->image.pixels.data() + std::size_t{cinfo->output_scanline} * width * 4;
    JSAMPROW row = cmyk ? out->cmyk_row.data() : dest;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
    if (cmyk) cmyk_to_rgba(out->cmyk_row.data(), dest, width, cinfo->saw_Adobe_marker);
  }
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
