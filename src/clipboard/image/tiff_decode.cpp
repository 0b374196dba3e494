#include <tiffio.h>

#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "clipboard/image/image_decode.h"

namespace quorvane::clipboard {
namespace {

struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  std::uint64_t offset = 0;
};

tmsize_t read_proc(thandle_t handle, void* out, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size <= 0 || file->offset >= file->bytes.size()) return 0;
  const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), file->bytes.size() - file->offset);
  std::memcpy(out, file->bytes.data() + file->offset, n);
  file->offset += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t write_proc(thandle_t, void*, tmsize_t) { return -1; }

toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR)
    base = file->offset;
  else if (whence == SEEK_END)
    base = file->bytes.size();
  else if (whence != SEEK_SET)
    return static_cast<toff_t>(-1);
  if (offset > std::numeric_limits<std::uint64_t>::max() - base) return static_cast<toff_t>(-1);
  file->offset = base + offset;
  return file->offset;
}

int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int map_proc(thandle_t, void**, toff_t*) { return 0; }
void unmap_proc(thandle_t, void*, toff_t) {}

// Returning 1 tells libtiff the message is handled, so its process-wide handlers never print.
int quiet_handler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* opts) const { TIFFOpenOptionsFree(opts); }
};

// libtiff's RGBA reader gives premultiplied colour; this undoes it.
void unpremultiply(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    if (a == 255 || a == 0) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      const unsigned v = (pixels[i + c] * 255u + a / 2) / a;
      pixels[i + c] = static_cast<std::uint8_t>(std::min(v, 255u));
    }
  }
}

}  // namespace

std::optional<RgbaImage> decode_tiff(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 8) return std::nullopt;
  std::unique_ptr<TIFFOpenOptions, OptionsFree> opts(TIFFOpenOptionsAlloc());
  if (!opts) return std::nullopt;
  TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), quiet_handler, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), quiet_handler, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), static_cast<tmsize_t>(kMaxDecodedImageBytes));

  MemoryFile file{bytes};
  // "m" keeps libtiff from memory-mapping; the data is already in memory and read through read_proc.
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("memory", "rm", &file, read_proc, write_proc, seek_proc,
                                                          close_proc, size_proc, map_proc, unmap_proc, opts.get()));
  if (!tif) return std::nullopt;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
    return std::nullopt;
  const std::uint64_t byte_size = std::uint64_t{width} * height * 4;
  if (width == 0 || height == 0 || byte_size > kMaxDecodedImageBytes) return std::nullopt;

  char message[1024] = {};
  if (!TIFFRGBAImageOK(tif.get(), message)) return std::nullopt;
  std::uint16_t extra_count = 0;
  std::uint16_t* extra_types = nullptr;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_EXTRASAMPLES, &extra_count, &extra_types);
  const bool has_alpha = extra_count > 0 && extra_types != nullptr &&
                         (extra_types[0] == EXTRASAMPLE_ASSOCALPHA || extra_types[0] == EXTRASAMPLE_UNASSALPHA);

  RgbaImage image;
  try {
    image.pixels.resize(byte_size);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  // The packed ABGR words of libtiff are R, G, B, A in memory on a little-endian machine.
  static_assert(std::endian::native == std::endian::little);
  auto* raster = reinterpret_cast<std::uint32_t*>(image.pixels.data());
  if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster, ORIENTATION_TOPLEFT, 1)) return std::nullopt;
  if (has_alpha) unpremultiply(image.pixels);
  image.width = width;
  image.height = height;
  return image;
}

}  // namespace quorvane::clipboard
