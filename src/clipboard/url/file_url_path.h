#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::clipboard::url {

// The path of a "file:" URL as the URL Standard parses it (host dropped, "." and ".." segments resolved,
// query and fragment cut off), percent-decoded. Nullopt when the input is not a file URL, fails to parse,
// or its decoded path is not valid UTF-8.
std::optional<std::string> parse_file_url_path(std::string_view input);

}  // namespace quorvane::clipboard::url
