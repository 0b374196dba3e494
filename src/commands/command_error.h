#pragma once

#include <string>

#include "core/app_error.h"

namespace quorvane::commands {

// The error answer of a failed command: the error's display text ("item not found", "invalid input: id
// required"), which the shell sends to the page as a JSON string. The only mapping from AppError to an answer.
std::string command_error_to_invoke(const AppError& error);

// A failure of the window shell met by a command, carried as an internal error with the shell's own text.
AppError shell_error(std::string shell_text);

}  // namespace quorvane::commands
