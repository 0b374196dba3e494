#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "clipboard/image/image_decode.h"

namespace quorvane::clipboard {
namespace {

// giflib's decoder state (its LZW tables), colour maps and records.
constexpr std::uint64_t kFixedWorkingBytes = 256 * 1024;
// An LZW code takes at least one bit and stands for at most 4096 pixels.
constexpr std::uint64_t kLzwMaxRatio = 8 * 4096;

struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

int read_bytes(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), reader->bytes.size() - reader->offset);
  std::memcpy(out, reader->bytes.data() + reader->offset, n);
  reader->offset += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

// The rows of an interlaced frame in the order they are stored: every 8th from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1.
std::vector<std::uint32_t> stored_row_order(std::uint32_t height, bool interlaced) {
  std::vector<std::uint32_t> order;
  order.reserve(height);
  if (!interlaced) {
    for (std::uint32_t y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  constexpr std::uint32_t kStart[] = {0, 4, 2, 1};
  constexpr std::uint32_t kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (std::uint32_t y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  return order;
}

// Reads records up to the first image; its graphic control block (if any) names the transparent colour.
bool read_to_first_image(GifFileType* gif, int* transparent_index) {
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return false;
    if (record == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (record != EXTENSION_RECORD_TYPE) return false;  // the trailer, or anything else, before any image
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) *transparent_index = control.TransparentColor;
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
  }
}

}  // namespace

std::optional<RgbaImage> decode_gif(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 6 || std::memcmp(bytes.data(), "GIF", 3) != 0) return std::nullopt;
  Reader reader{bytes};
  int error = 0;
  const GifPtr gif(DGifOpen(&reader, read_bytes, &error));
  if (!gif) return std::nullopt;
  int transparent_index = NO_TRANSPARENT_COLOR;
  if (!read_to_first_image(gif.get(), &transparent_index)) return std::nullopt;

  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colors = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colors == nullptr || frame.Width <= 0 || frame.Height <= 0) return std::nullopt;
  const auto width = static_cast<std::uint32_t>(frame.Width);
  const auto height = static_cast<std::uint32_t>(frame.Height);
  if (!input_can_hold(std::uint64_t{width} * height, bytes.size(), kLzwMaxRatio)) return std::nullopt;
  const std::uint64_t working = kFixedWorkingBytes + width + std::uint64_t{height} * sizeof(std::uint32_t);
  const auto byte_size = decode_pixel_bytes(width, height, working);
  if (!byte_size) return std::nullopt;

  RgbaImage image;
  try {
    const std::vector<std::uint32_t> rows = stored_row_order(height, frame.Interlace);
    std::vector<GifPixelType> indices(width);
    image.pixels.resize(*byte_size);
    for (const std::uint32_t y : rows) {
      if (DGifGetLine(gif.get(), indices.data(), frame.Width) == GIF_ERROR) return std::nullopt;
      std::uint8_t* out = image.pixels.data() + std::size_t{y} * width * 4;
      for (const GifPixelType index : indices) {
        // An index past the end of the colour map reads as black.
        const GifColorType color = index < colors->ColorCount ? colors->Colors[index] : GifColorType{0, 0, 0};
        *out++ = color.Red;
        *out++ = color.Green;
        *out++ = color.Blue;
        *out++ = index == transparent_index ? 0 : 255;
      }
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  image.width = width;
  image.height = height;
  return image;
}

}  // namespace quorvane::clipboard
