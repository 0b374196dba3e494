#include <tiffio.h>

#include <algorithm>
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

// The RGBA reader's colour maps and conversion tables, and the codecs' own state.
constexpr std::uint64_t kFixedWorkingBytes = 2 * 1024 * 1024;

// The most bytes one input byte decompresses to, for the schemes where that is bounded; 0 for the others.
std::uint64_t max_expansion(std::uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
      return 1;
    case COMPRESSION_PACKBITS:
      return 64;  // a 2-byte run gives 128 bytes
    case COMPRESSION_LZW:
      return 3641;  // a 9-bit code gives at most 4096 bytes
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
      return kDeflateMaxRatio;
    default:
      return 0;
  }
}

// The working memory of libtiff's RGBA reader: it decodes one strip or tile at a time (one for each of up to four
// planes when they are stored apart) and reads the compressed bytes of each, which libtiff limits to ten times the
// decoded size (and the input bounds). Zero when libtiff cannot size a strip or tile.
std::uint64_t working_bytes(TIFF* tif, std::size_t input_size) {
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  const std::uint64_t unit = TIFFIsTiled(tif) ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
  if (unit == 0 || unit > kMaxDecodeMemoryBytes) return 0;
  const std::uint64_t compressed = std::min<std::uint64_t>(input_size, unit * 10 + 4096);
  return unit * (planar == PLANARCONFIG_SEPARATE ? 4 : 1) + compressed + kFixedWorkingBytes;
}

// The bytes the codec must produce to give the whole image (every strip's rows, or every tile), at most 2^64 - 1.
std::uint64_t decoded_data_size(TIFF* tif, std::uint32_t height) {
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint16_t samples = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  const unsigned __int128 size = TIFFIsTiled(tif)
                                     ? static_cast<unsigned __int128>(TIFFTileSize64(tif)) * TIFFNumberOfTiles(tif)
                                     : static_cast<unsigned __int128>(TIFFScanlineSize64(tif)) * height *
                                           (planar == PLANARCONFIG_SEPARATE ? samples : 1);
  return size > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                          : static_cast<std::uint64_t>(size);
}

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
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), static_cast<tmsize_t>(kMaxDecodeMemoryBytes));

  MemoryFile file{bytes};
  // "m" keeps libtiff from memory-mapping; the data is already in memory and read through read_proc. "O" reads
  // the strip and tile offsets one at a time when needed, instead of a table sized by the header.
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("memory", "rmO", &file, read_proc, write_proc, seek_proc,
                                                          close_proc, size_proc, map_proc, unmap_proc, opts.get()));
  if (!tif) return std::nullopt;

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
    return std::nullopt;
  if (width == 0 || height == 0) return std::nullopt;
  char message[1024] = {};
  if (!TIFFRGBAImageOK(tif.get(), message)) return std::nullopt;
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
  if (const std::uint64_t ratio = max_expansion(compression);
      ratio != 0 && !input_can_hold(decoded_data_size(tif.get(), height), bytes.size(), ratio))
    return std::nullopt;
  const std::uint64_t working = working_bytes(tif.get(), bytes.size());
  const auto byte_size = decode_pixel_bytes(width, height, working);
  if (working == 0 || !byte_size) return std::nullopt;
  std::uint16_t extra_count = 0;
  std::uint16_t* extra_types = nullptr;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_EXTRASAMPLES, &extra_count, &extra_types);
  const bool has_alpha = extra_count > 0 && extra_types != nullptr &&
                         (extra_types[0] == EXTRASAMPLE_ASSOCALPHA || extra_types[0] == EXTRASAMPLE_UNASSALPHA);

  RgbaImage image;
  try {
    image.pixels.resize(*byte_size);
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
