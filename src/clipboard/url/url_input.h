#pragma once

#include <string>
#include <string_view>

namespace quorvane::clipboard::url {

// The URL Standard's clean-up of parser input: leading and trailing C0 controls and spaces go, then every tab,
// line feed and carriage return.
std::string strip_url_input(std::string_view input);

}  // namespace quorvane::clipboard::url
