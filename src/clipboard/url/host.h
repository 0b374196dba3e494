#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::clipboard::url {

using Ipv6Address = std::array<std::uint16_t, 8>;

// The URL Standard's host parser for a special scheme (not opaque), returning the serialised host: a domain
// through UTS 46 (non-transitional, lower case; an all-ASCII domain is only lower-cased), an IPv4 address in
// dotted decimal, or "[" IPv6 "]" in its compressed form. Nullopt where the standard fails (empty input included).
std::optional<std::string> parse_special_host(std::string_view input);

// The standard's IPv6 parser on the text between the brackets, and its serialiser (no brackets).
std::optional<Ipv6Address> parse_ipv6(std::string_view input);
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace quorvane::clipboard::url
