#pragma once

#include <string>
#include <system_error>

namespace quorvane {

// The operating system's description of an errno value followed by " (os error N)",
// e.g. "Permission denied (os error 13)".
std::string os_error_text(int errno_value);
std::string os_error_text(const std::error_code& error);

}  // namespace quorvane
