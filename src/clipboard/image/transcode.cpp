#include "clipboard/image/transcode.h"

#include "clipboard/image/image_decode.h"
#include "clipboard/image/png_encode.h"

namespace quorvane::clipboard {

namespace {

using Decoder = std::optional<RgbaImage> (*)(std::span<const std::uint8_t>);

Decoder decoder_for(std::string_view mime_type) {
  if (mime_type == "image/jpeg") return decode_jpeg;
  if (mime_type == "image/webp") return decode_webp;
  if (mime_type == "image/bmp") return decode_bmp;
  if (mime_type == "image/gif") return decode_gif;
  return nullptr;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> transcode_to_png(std::string_view mime_type,
                                                          std::span<const std::uint8_t> bytes) {
  const Decoder decode = decoder_for(mime_type);
  if (decode == nullptr) return std::nullopt;
  std::optional<RgbaImage> image = decode(bytes);
  if (!image) return std::nullopt;
  auto png = encode_png(image->pixels, image->width, image->height);
  if (!png) return std::nullopt;
  return std::move(*png);
}

}  // namespace quorvane::clipboard
