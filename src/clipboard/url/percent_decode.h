#pragma once

#include <string>
#include <string_view>

namespace quorvane::clipboard::url {

// Decodes "%" followed by two hexadecimal digits into that byte; every other byte, a lone "%" included, is kept.
std::string percent_decode(std::string_view input);

}  // namespace quorvane::clipboard::url
