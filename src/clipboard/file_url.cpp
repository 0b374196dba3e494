/*
 * Turns a pasteboard's file-URL text into an absolute path, first with the strict URL parser and
 * then with a lenient prefix-based reading.
 */
#include "clipboard/file_url.h"

#include "clipboard/url/file_url_path.h"
#include "core/percent_decode.h"
#include "core/unicode_whitespace.h"
#include "core/utf8.h"

namespace quorvane::clipboard {

std::optional<std::string> file_url_to_path(std::string_view text) {
  if (auto path = url::parse_file_url_path(text); path && path->starts_with('/') && path->size() > 1) {
    return path;
  }
  return parse_file_url(text);
}

std::optional<std::string> parse_file_url(std::string_view text) {
  text = trim_unicode_whitespace(text);
  if (text.empty()) return std::nullopt;
  std::string_view rest;
  if (text.starts_with("file://")) {
    rest = text.substr(7);
  } else if (text.starts_with("file:")) {
    rest = text.substr(5);
  } else if (text.starts_with('/')) {
    return std::string(text);
  } else {
    return std::nullopt;
  }
  std::string path = to_valid_utf8(percent_decode(rest));
  if (path.starts_with("localhost")) {
    path.erase(0, 9);
    if (path.empty()) return std::nullopt;
  }
  if (!path.starts_with('/') || path.size() <= 1) return std::nullopt;
  return path;
}

}  // namespace quorvane::clipboard
