#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::clipboard {

// Whether a copied text is a credential, and which kind: a short lower-case label such as "github", "aws",
// "jwt", "env" or "password", or nullopt. Looks at the text trimmed of Unicode white space; a trimmed text of
// 7 bytes or fewer is never a secret. Pure, and linear in the text's length.
std::optional<std::string> detect_secret(std::string_view text);

// After trimming Unicode white space: 16 to 512 bytes, each an ASCII letter or digit or one of "+-./=_".
bool is_token_shaped(std::string_view text);

// Exactly 36 bytes holding exactly four hyphens, wherever they stand.
bool is_uuid_shaped(std::string_view text);

// Each of the first `count` characters (all of them, when there are fewer) is an ASCII digit or a colon.
bool is_digit_run(std::string_view text, std::size_t count);

}  // namespace quorvane::clipboard
