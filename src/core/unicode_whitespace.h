#pragma once

#include <string_view>

namespace quorvane {

// True for the code points with the Unicode White_Space property: U+0009..U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
bool is_unicode_whitespace(char32_t code_point);

// The view without leading and trailing Unicode white space. Invalid UTF-8 is never trimmed.
std::string_view trim_unicode_whitespace(std::string_view text);

}  // namespace quorvane
