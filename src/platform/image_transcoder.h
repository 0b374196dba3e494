#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quorvane::platform {

// Turns image data offered in another format (its MIME type, such as "image/jpeg") into PNG bytes; nullopt when
// the data cannot be decoded. A pasteboard backend calls it on the reading thread.
using ImageTranscoder = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view mime_type,
                                                                               std::span<const std::uint8_t> bytes)>;

}  // namespace quorvane::platform
