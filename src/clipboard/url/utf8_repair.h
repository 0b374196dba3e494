#pragma once

#include <string>
#include <string_view>

namespace quorvane::clipboard::url {

// The bytes with each maximal invalid UTF-8 subsequence replaced by U+FFFD (the Encoding Standard's decoder).
std::string replace_invalid_utf8(std::string_view bytes);

// Decodes "%" followed by two hexadecimal digits into that byte; every other byte, a lone "%" included, is kept.
std::string percent_decode(std::string_view input);

}  // namespace quorvane::clipboard::url
