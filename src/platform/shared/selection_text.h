#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::platform::shared {

// Latin-1 bytes (the STRING target's encoding) as UTF-8.
std::string latin1_to_utf8(std::string_view latin1);

// Valid UTF-8 text whose characters all lie in U+0000..U+00FF, as Latin-1; nullopt for any other text.
std::optional<std::string> utf8_to_latin1(std::string_view utf8);

// The bytes as valid UTF-8: every byte that does not start a well-formed sequence becomes U+FFFD.
std::string sanitize_utf8(std::string_view bytes);

// The text of a selection reply as UTF-8: UTF-16 with a byte-order mark is converted, anything else is read as
// UTF-8 (invalid bytes become U+FFFD).
std::string decode_selection_text(std::string_view bytes);

}  // namespace quorvane::platform::shared
