#include "clipboard/url/file_url_path.h"

#include <vector>

#include "clipboard/url/host.h"
#include "clipboard/url/url_input.h"
#include "core/ascii.h"
#include "core/percent_decode.h"
#include "core/utf8.h"

namespace quorvane::clipboard::url {

namespace {

bool is_slash(char c) { return c == '/' || c == '\\'; }

bool is_single_dot(std::string_view segment) { return segment == "." || equals_ignoring_ascii_case(segment, "%2e"); }

bool is_double_dot(std::string_view segment) {
  return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e") ||
         equals_ignoring_ascii_case(segment, "%2e.") || equals_ignoring_ascii_case(segment, "%2e%2e");
}

}  // namespace

std::optional<std::string> parse_file_url_path(std::string_view raw) {
  const std::string input = strip_url_input(raw);
  std::string_view rest = input;
  if (rest.empty() || !is_ascii_alpha(rest.front())) return std::nullopt;
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos || !equals_ignoring_ascii_case(rest.substr(0, colon), "file"))
    return std::nullopt;
  rest.remove_prefix(colon + 1);

  // File host state: "//" introduces a host, which is parsed (and so may fail) but is not part of the path.
  if (rest.size() >= 2 && is_slash(rest[0]) && is_slash(rest[1])) {
    rest.remove_prefix(2);
    const std::size_t end = rest.find_first_of("/\\?#");
    const std::string_view host = rest.substr(0, end);
    if (!host.empty() && !parse_special_host(host)) return std::nullopt;
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  }
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);

  // Path state: segments end at "/" or "\"; "." is dropped and ".." removes the segment before it.
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < rest.size() && !is_slash(rest[end])) ++end;
    const std::string_view segment = rest.substr(start, end - start);
    const bool last = end >= rest.size();
    if (is_double_dot(segment)) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(segment);
    }
    if (last) break;
    start = end + 1;
  }
  std::string path;
  for (std::string_view segment : segments) {
    path.push_back('/');
    path.append(segment);
  }
  if (path.empty()) path.push_back('/');
  std::string decoded = percent_decode(path);
  if (!is_valid_utf8(decoded)) return std::nullopt;
  return decoded;
}

}  // namespace quorvane::clipboard::url
