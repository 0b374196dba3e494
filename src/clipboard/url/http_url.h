#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::clipboard::url {

// An absolute http or https URL as the WHATWG URL Standard's parser reads it.
struct HttpUrl {
  std::string scheme;    // "http" or "https"
  std::string username;  // percent-encoded with the userinfo set
  std::string password;
  std::string host;                   // serialised: a lower-case domain, dotted IPv4, or IPv6 in brackets
  std::optional<std::uint16_t> port;  // absent when none was given or it is the scheme's default
  // Everything after the authority (path, query, fragment) with tabs and newlines removed; not normalised.
  std::string rest;

  bool operator==(const HttpUrl&) const = default;
};

// Runs the URL Standard's basic URL parser without a base URL on `input` (UTF-8). Gives nullopt exactly where
// that parser fails, and for every scheme other than http and https. Never throws.
std::optional<HttpUrl> parse_http_url(std::string_view input);

}  // namespace quorvane::clipboard::url
