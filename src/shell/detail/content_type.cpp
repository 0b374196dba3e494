/*
 * Maps a path to a MIME type by looking up the lowercased extension of its last segment in a fixed
 * table; the returned views point to string literals and so outlive `path`.
 */
#include "shell/detail/content_type.h"

#include <array>
#include <string>
#include <utility>

#include "core/ascii.h"

namespace quorvane::shell {

std::string_view content_type_for_path(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes{{
      {"html", "text/html"},       {"htm", "text/html"},    {"js", "text/javascript"},
      {"mjs", "text/javascript"},  {"css", "text/css"},     {"json", "application/json"},
      {"map", "application/json"}, {"png", "image/png"},    {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},      {"gif", "image/gif"},    {"webp", "image/webp"},
      {"svg", "image/svg+xml"},    {"ico", "image/x-icon"}, {"tif", "image/tiff"},
      {"tiff", "image/tiff"},      {"woff2", "font/woff2"}, {"woff", "font/woff"},
      {"ttf", "font/ttf"},         {"txt", "text/plain"},   {"wasm", "application/wasm"},
      {"pdf", "application/pdf"},
  }};
  const auto slash = path.find_last_of('/');
  // Only the last segment counts, so the dot in "/v1.2/readme" is not taken for the start of an
  // extension.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  // A leading dot starts a name, not an extension: ".html" is served as plain bytes.
  if (dot == std::string_view::npos || dot == 0) return "application/octet-stream";
  // "Photo.JPG" gives "jpg", "app.min.js" gives "js", and "name." gives an empty text that no
  // entry matches.
  const std::string ext = ascii_lowered(name.substr(dot + 1));
  for (const auto& [known, type] : kTypes) {
    if (known == ext) return type;
  }
  return "application/octet-stream";
}

}  // namespace quorvane::shell
