#include "platform/shared/file_uri.h"

#include "core/ascii.h"
#include "core/percent_decode.h"
#include "platform/shared/selection_text.h"

namespace quorvane::platform::shared {
namespace {

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string file_uri_for_path(std::string_view absolute_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  uri.reserve(uri.size() + absolute_path.size());
  for (char ch : absolute_path) {
    const auto c = static_cast<unsigned char>(ch);
    if (is_unreserved(c)) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0x0F];
    }
  }
  return uri;
}

std::optional<std::string> path_for_file_uri(std::string_view uri) {
  if (!starts_with_ignoring_ascii_case(uri, "file:")) return std::nullopt;
  std::string_view rest = uri.substr(5);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/')) return std::nullopt;
  return sanitize_utf8(percent_decode(rest));
}

std::vector<std::string> file_uris_in_list(std::string_view list) {
  std::vector<std::string> uris;
  bool first = true;
  while (!list.empty()) {
    const std::size_t nl = list.find('\n');
    std::string_view line = list.substr(0, nl);
    list = nl == std::string_view::npos ? std::string_view{} : list.substr(nl + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const bool was_first = first;
    first = false;
    if (was_first && (line == "copy" || line == "cut")) continue;
    if (line.empty() || line.starts_with('#')) continue;
    if (starts_with_ignoring_ascii_case(line, "file:")) uris.emplace_back(line);
  }
  return uris;
}

}  // namespace quorvane::platform::shared
