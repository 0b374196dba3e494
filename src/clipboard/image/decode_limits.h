#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/decode_limits.h"

namespace quorvane::clipboard {

// The pixel and memory bounds of every decoder (core/decode_limits.h).
using quorvane::decode_pixel_bytes;
using quorvane::kMaxDecodedImageBytes;
using quorvane::kMaxDecodeMemoryBytes;

// Whether `encoded_bytes` of input can hold data that decompresses to `decoded_bytes`, for a compression that
// yields at most `max_ratio` bytes per input byte. Lets a decoder refuse a header that its data cannot fill.
bool input_can_hold(std::uint64_t decoded_bytes, std::size_t encoded_bytes, std::uint64_t max_ratio);

// deflate: one 258-byte match costs at least 2 bits.
inline constexpr std::uint64_t kDeflateMaxRatio = 1032;

}  // namespace quorvane::clipboard
