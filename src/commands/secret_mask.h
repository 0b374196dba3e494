#pragma once

#include <string>
#include <string_view>

#include "commands/command_entry.h"

namespace quorvane::commands {

// A short display form of a secret, counted in characters: the text trimmed of white space; eight bullets
// (U+2022) alone when it has 10 characters or fewer; else its beginning (up to and including the last "-" or "_"
// among its first 12 characters, 4 to 12 characters, 4 without one, never more than all but the last 4), eight
// bullets and its last 4 characters. `text` is valid UTF-8.
std::string mask_secret_text(std::string_view text);

// mask_secret_text.
CommandTable secret_mask_commands();

}  // namespace quorvane::commands
