#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "clipboard/image/image_decode.h"

namespace quorvane::clipboard {
namespace {

// stb_image's allocations for one decode are taken from the budget of the thread's current decode; a block
// beyond what is left fails as if memory had run out.
thread_local std::uint64_t t_allocation_budget = 0;

void* budget_malloc(std::size_t size) {
  if (size > t_allocation_budget) return nullptr;
  t_allocation_budget -= size;
  return std::malloc(size);
}

}  // namespace
}  // namespace quorvane::clipboard

// stb_image's BMP reader alone, compiled here with its allocations counted.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MALLOC(size) quorvane::clipboard::budget_malloc(size)
// The BMP reader never grows a block.
#define STBI_REALLOC(p, size) nullptr
#define STBI_FREE(p) std::free(p)
#include <stb_image.h>

namespace quorvane::clipboard {
namespace {

constexpr std::uint64_t kFixedWorkingBytes = 64 * 1024;

std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

struct BmpLayout {
  std::uint32_t width;
  std::uint32_t height;
  std::uint64_t pixel_data_end;  // where the last row of pixel data ends in the file
};

// The header fields that size the image. stb_image reads zeros past the end of its input, so a file whose
// pixel data is cut short is refused here.
std::optional<BmpLayout> read_layout(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kFileHeader = 14;
  if (bytes.size() < kFileHeader + 12 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const std::uint32_t data_offset = le32(bytes, 10);
  const std::uint32_t header_size = le32(bytes, kFileHeader);
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bits = 0;
  if (header_size == 12) {  // OS/2 core header: 16-bit sides
    width = le16(bytes, 18);
    height = le16(bytes, 20);
    bits = le16(bytes, 24);
  } else {
    if (bytes.size() < kFileHeader + 40) return std::nullopt;
    width = static_cast<std::int32_t>(le32(bytes, 18));
    height = static_cast<std::int32_t>(le32(bytes, 22));  // negative: rows stored top to bottom
    bits = le16(bytes, 28);
  }
  if (width <= 0 || height == 0 || bits == 0 || bits > 32) return std::nullopt;
  if (height < 0) height = -height;
  const std::uint64_t row_bytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  return BmpLayout{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                   std::uint64_t{data_offset} + row_bytes * static_cast<std::uint64_t>(height)};
}

struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

}  // namespace

std::optional<RgbaImage> decode_bmp(std::span<const std::uint8_t> bytes) {
  const auto layout = read_layout(bytes);
  if (!layout || layout->pixel_data_end > bytes.size() || bytes.size() > std::numeric_limits<int>::max())
    return std::nullopt;
  // stb_image decodes into a buffer of its own, which is then copied: the pixels are held twice.
  const std::uint64_t stb_bytes = std::uint64_t{layout->width} * layout->height * 4 + kFixedWorkingBytes;
  const auto byte_size = decode_pixel_bytes(layout->width, layout->height, stb_bytes);
  if (!byte_size) return std::nullopt;

  t_allocation_budget = stb_bytes;
  int width = 0;
  int height = 0;
  int channels = 0;
  const std::unique_ptr<stbi_uc, StbFree> decoded(
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4));
  if (!decoded || static_cast<std::uint32_t>(width) != layout->width ||
      static_cast<std::uint32_t>(height) != layout->height)
    return std::nullopt;
  RgbaImage image;
  try {
    image.pixels.assign(decoded.get(), decoded.get() + *byte_size);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  image.width = layout->width;
  image.height = layout->height;
  return image;
}

}  // namespace quorvane::clipboard
