#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::platform::shared {

// "file://" followed by the absolute path, every byte outside A-Z a-z 0-9 - . _ ~ / percent-encoded.
std::string file_uri_for_path(std::string_view absolute_path);

// The absolute path a file URI names: an empty or "localhost" host, percent escapes decoded (invalid UTF-8
// becomes U+FFFD). nullopt for other schemes, other hosts and paths that are not absolute.
std::optional<std::string> path_for_file_uri(std::string_view uri);

// The file URIs of a text/uri-list or x-special/gnome-copied-files reply, in their order. Lines may end in CR LF
// or LF; comment lines, the leading "copy" or "cut" line and URIs of other schemes are left out.
std::vector<std::string> file_uris_in_list(std::string_view list);

}  // namespace quorvane::platform::shared
