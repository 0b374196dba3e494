#pragma once

#include <string_view>

namespace quorvane::shell {

// The MIME type served for a file, from its extension (case-insensitive): html, js, css, json, png, svg, woff2
// and the other web types; "application/octet-stream" for anything else.
std::string_view content_type_for_path(std::string_view path);

}  // namespace quorvane::shell
