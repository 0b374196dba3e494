#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::clipboard {

// What a copied text is. Rich text is a text that came with HTML and is neither a colour nor a link.
enum class TextKind { Color, Url, Text, RichText };

struct TextClassification {
  TextKind kind = TextKind::Text;
  std::optional<std::string> color_hex;   // colours only: "#RRGGBB" or "#RRGGBBAA", upper case
  std::optional<std::string> link_title;  // links only: the URL's host
};

// A web link: an http or https URL as the URL Standard parses it.
struct WebLink {
  std::optional<std::string> host;  // lower-case domain, dotted IPv4 or bracketed IPv6
};

// The colour a text spells, for a text without white space at either end: "#" and 3, 4, 6 or 8 hex digits
// (short forms doubled), or "rgb(" / "rgba(" (any case) with at least three comma-separated pieces whose first
// three are integers 0-255. Gives "#" and upper-case hex digits, or nullopt.
std::optional<std::string> parse_color(std::string_view text);

// The link a one-line text without white space at either end is, when it parses as an absolute http or
// https URL; nullopt otherwise.
std::optional<WebLink> parse_web_url(std::string_view text);

// Colour first, then web link, else text (rich text when `html` is present).
TextClassification classify_text(std::string_view text, const std::optional<std::string>& html);

}  // namespace quorvane::clipboard
