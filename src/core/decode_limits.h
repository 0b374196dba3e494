#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvane {

// Decoded pixel data larger than this is refused by every decoder of the program: the capture's and the file
// previews'.
inline constexpr std::uint64_t kMaxDecodedImageBytes = 536'870'912;
// Everything a decoder allocates for one image, its pixels included (row buffers, intermediate buffers, the
// library's own tables), stays within this. Each decoder works the total out from the header and refuses the
// image before allocating anything when it is larger.
inline constexpr std::uint64_t kMaxDecodeMemoryBytes = kMaxDecodedImageBytes + 134'217'728;

// The byte size of width x height RGBA pixels when the image is not empty, its pixels fit kMaxDecodedImageBytes
// and, with `working_bytes` beside them, kMaxDecodeMemoryBytes; nullopt otherwise.
std::optional<std::size_t> decode_pixel_bytes(std::uint32_t width, std::uint32_t height, std::uint64_t working_bytes);

}  // namespace quorvane
