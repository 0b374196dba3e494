#include "core/os_error.h"

#include <cstring>

namespace quorvane {

std::string os_error_text(int errno_value) {
  char buffer[256];
  // GNU strerror_r returns the message, which may or may not live in `buffer`.
  const char* text = strerror_r(errno_value, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(errno_value) + ")";
}

std::string os_error_text(const std::error_code& error) {
  if (error.category() == std::system_category() || error.category() == std::generic_category()) {
    return os_error_text(error.value());
  }
  return error.message();
}

}  // namespace quorvane
