#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The bytes as valid UTF-8: each maximal invalid subsequence becomes one U+FFFD (the Unicode "best practice"
// for replacement, as most decoders do it).
std::string to_valid_utf8(std::string_view bytes);

// True when the bytes are valid UTF-8 (to_valid_utf8 would give them back unchanged).
bool is_valid_utf8(std::string_view bytes);

}  // namespace quorvane
