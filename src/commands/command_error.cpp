/*
 * Converts between the errors of commands, the answers and the window shell.
 */
#include "commands/command_error.h"

namespace quorvane::commands {

std::string command_error_to_invoke(const AppError& error) { return error.display(); }

AppError shell_error(std::string shell_text) { return AppError::internal(std::move(shell_text)); }

}  // namespace quorvane::commands
