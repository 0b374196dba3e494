#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace quorvane::shell {

// Decompresses one complete brotli stream (RFC 7932); fails on a corrupt or truncated stream.
std::expected<std::vector<std::uint8_t>, std::string> brotli_decompress(std::span<const std::uint8_t> stream);

}  // namespace quorvane::shell
