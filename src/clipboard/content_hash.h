#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvane::clipboard {

// SHA-256 over the kind name, one zero byte and the payload, as 64 lower-case hex digits. The payload is
// hashed in place (an image's pixels are not copied).
std::string compute_content_hash(std::string_view kind_name, std::span<const std::uint8_t> payload);
std::string compute_content_hash(std::string_view kind_name, std::string_view payload);

}  // namespace quorvane::clipboard
