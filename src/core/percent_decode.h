#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The value of an ASCII hexadecimal digit, or -1 for any other byte.
int hex_digit_value(char c);

// Decodes "%" followed by two hexadecimal digits into that byte; every other byte, a lone "%" included, is kept.
std::string percent_decode(std::string_view input);

}  // namespace quorvane
