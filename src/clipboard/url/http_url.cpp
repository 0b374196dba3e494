#include "clipboard/url/http_url.h"

#include "clipboard/url/host.h"
#include "clipboard/url/url_input.h"
#include "core/ascii.h"

namespace quorvane::clipboard::url {

namespace {

bool in_userinfo_set(unsigned char c) {
  if (c < 0x20 || c > 0x7E) return true;  // C0 controls, DELETE and every non-ASCII byte
  switch (c) {
    case ' ':
    case '"':
    case '#':
    case '<':
    case '>':
    case '?':
    case '`':
    case '{':
    case '}':
    case '/':
    case ':':
    case ';':
    case '=':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

std::string encode_userinfo(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (in_userinfo_set(c)) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace

std::optional<HttpUrl> parse_http_url(std::string_view raw) {
  const std::string input = strip_url_input(raw);
  std::string_view rest = input;

  // Scheme start and scheme states; without a base URL, anything but "scheme:" fails.
  if (rest.empty() || !is_ascii_alpha(rest.front())) return std::nullopt;
  std::size_t colon = 0;
  while (colon < rest.size() && rest[colon] != ':') {
    const char c = rest[colon];
    if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    ++colon;
  }
  if (colon == rest.size()) return std::nullopt;
  HttpUrl url;
  for (char c : rest.substr(0, colon)) url.scheme.push_back(ascii_lower(c));
  if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
  rest.remove_prefix(colon + 1);

  // Special authority slashes and ignore-slashes states: any run of "/" and "\" before the authority.
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);

  // Authority state: the authority ends at "/", "?", "#" or "\"; its last "@" ends the userinfo.
  const std::size_t end = rest.find_first_of("/?#\\");
  const std::string_view authority = rest.substr(0, end);
  url.rest = std::string(end == std::string_view::npos ? std::string_view{} : rest.substr(end));
  std::string_view host_and_port = authority;
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    host_and_port = authority.substr(at + 1);
    if (host_and_port.empty()) return std::nullopt;
    const std::size_t split = userinfo.find(':');
    url.username = encode_userinfo(userinfo.substr(0, split));
    if (split != std::string_view::npos) url.password = encode_userinfo(userinfo.substr(split + 1));
  }

  // Host state: a ":" outside brackets starts the port.
  bool inside_brackets = false;
  std::size_t port_colon = std::string_view::npos;
  for (std::size_t i = 0; i < host_and_port.size(); ++i) {
    const char c = host_and_port[i];
    if (c == ':' && !inside_brackets) {
      port_colon = i;
      break;
    }
    if (c == '[') inside_brackets = true;
    if (c == ']') inside_brackets = false;
  }
  const std::string_view host_text = host_and_port.substr(0, port_colon);
  if (host_text.empty()) return std::nullopt;
  auto host = parse_special_host(host_text);
  if (!host) return std::nullopt;
  url.host = std::move(*host);

  // Port state: decimal digits only, at most 65535; the scheme's default port is dropped.
  if (port_colon != std::string_view::npos) {
    const std::string_view digits = host_and_port.substr(port_colon + 1);
    std::uint32_t value = 0;
    for (char c : digits) {
      if (!is_ascii_digit(c)) return std::nullopt;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
      if (value > 65535) return std::nullopt;
    }
    const std::uint32_t default_port = url.scheme == "http" ? 80 : 443;
    if (!digits.empty() && value != default_port) url.port = static_cast<std::uint16_t>(value);
  }
  return url;
}

}  // namespace quorvane::clipboard::url
