/*
 * Decides whether a copied text is a colour, a web link or ordinary text. classify_text tries
 * parse_color, then parse_web_url, and falls back to text, with the presence of HTML choosing
 * between plain and rich. Both parsers take the text as a whole, so a colour or link inside a
 * longer sentence does not count.
 */
#include "clipboard/classify.h"

#include "clipboard/url/http_url.h"
#include "core/ascii.h"
#include "core/unicode_whitespace.h"

namespace quorvane::clipboard {

namespace {

bool has_outer_whitespace(std::string_view text) { return trim_unicode_whitespace(text).size() != text.size(); }

std::optional<std::string> parse_hex_color(std::string_view digits) {
  const std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  std::string out = "#";
  for (char c : digits) {
    if (!is_ascii_hex_digit(c)) return std::nullopt;
    out.push_back(ascii_upper(c));
    // Short forms repeat each digit: "abc" gives "#AABBCC" and "abcd" gives "#AABBCCDD".
    if (n <= 4) out.push_back(ascii_upper(c));
  }
  return out;
}

// ASCII digits with one optional leading "+"; leading zeros allowed.
std::optional<int> parse_channel(std::string_view piece) {
  if (piece.starts_with('+')) piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  int value = 0;
  for (char c : piece) {
    if (!is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Checking after every digit keeps value at 2559 or less (255 * 10 + 9), so a long run of
    // digits cannot overflow it.
    if (value > 255) return std::nullopt;
  }
  return value;
}

// Only the first three pieces are read, so a text of many commas costs one pass and no allocation per piece.
std::optional<std::string> parse_rgb_color(std::string_view text) {
  std::string_view rest = text;
  if (starts_with_ignoring_ascii_case(rest, "rgba(")) {
    rest.remove_prefix(5);
  } else if (starts_with_ignoring_ascii_case(rest, "rgb(")) {
    rest.remove_prefix(4);
  } else {
    return std::nullopt;
  }
  if (!rest.ends_with(')')) return std::nullopt;
  rest.remove_suffix(1);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "#";
  // For "rgb(255, 128,0)" the pieces are "255", " 128" and "0", giving "#FF8000". A fourth piece,
  // such as alpha, is neither checked nor kept. For the last piece find may return npos, and
  // substr then takes all that is left.
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      const std::size_t comma = rest.find(',');
      if (comma == std::string_view::npos) return std::nullopt;
      rest.remove_prefix(comma + 1);
    }
    auto value = parse_channel(trim_unicode_whitespace(rest.substr(0, rest.find(','))));
    if (!value) return std::nullopt;
    out.push_back(kHex[*value >> 4]);
    out.push_back(kHex[*value & 0xF]);
  }
  return out;
}

}  // namespace

std::optional<std::string> parse_color(std::string_view text) {
  if (has_outer_whitespace(text)) return std::nullopt;
  if (text.starts_with('#')) return parse_hex_color(text.substr(1));
  return parse_rgb_color(text);
}

std::optional<WebLink> parse_web_url(std::string_view text) {
  if (text.find_first_of("\n\r") != std::string_view::npos || has_outer_whitespace(text)) return std::nullopt;
  auto url = url::parse_http_url(text);
  if (!url) return std::nullopt;
  WebLink link;
  // An empty host leaves the link valid but without a title.
  if (!url->host.empty()) link.host = std::move(url->host);
  return link;
}

TextClassification classify_text(std::string_view text, const std::optional<std::string>& html) {
  TextClassification result;
  if (auto color = parse_color(text)) {
    result.kind = TextKind::Color;
    result.color_hex = std::move(color);
  } else if (auto link = parse_web_url(text)) {
    result.kind = TextKind::Url;
    result.link_title = std::move(link->host);
  } else {
    // Even an empty HTML string makes the text rich; only an absent one makes it plain.
    result.kind = html ? TextKind::RichText : TextKind::Text;
  }
  return result;
}

}  // namespace quorvane::clipboard
