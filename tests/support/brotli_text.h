#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvane::test_support {

// `text` compressed with brotli, as the embedded assets are stored: for pages that a test serves to the shell.
std::vector<std::uint8_t> brotli_compressed(std::string_view text);

}  // namespace quorvane::test_support
