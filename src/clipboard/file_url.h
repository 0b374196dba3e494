#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::clipboard {

// The absolute path that a pasteboard's file-URL string names, or nullopt: the string parsed as a file URL
// (percent-decoded path longer than "/"), or else whatever `parse_file_url` makes of it.
std::optional<std::string> file_url_to_path(std::string_view text);

// A lenient reading of "file://", "file:" and bare absolute paths. After trimming Unicode white space: a text
// beginning with "/" is returned as it is; otherwise the rest after "file://" or "file:" is percent-decoded
// (invalid UTF-8 becomes U+FFFD), loses a leading "localhost", and must then begin with "/" and be longer
// than one byte.
std::optional<std::string> parse_file_url(std::string_view text);

}  // namespace quorvane::clipboard
