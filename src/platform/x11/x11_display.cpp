/*
 * Opens and closes X connections so that each one is in the error registry while a DisplayPtr owns
 * it. A failed open produces an error text and registers nothing.
 */
#include "platform/x11/x11_display.h"

#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/x11/x11_errors.h"

namespace quorvane::platform::x11 {
namespace {

std::string cannot_open_display_message(const std::string& display_name) {
  std::string which;
  if (!display_name.empty()) {
    which = "\"" + display_name + "\"";
  } else if (const char* env = std::getenv("DISPLAY"); env != nullptr && *env != '\0') {
    which = "\"" + std::string(env) + "\"";
  } else {
    which = "(DISPLAY is not set)";
  }
  return "cannot open X display " + which;
}

}  // namespace

void DisplayCloser::operator()(Display* display) const noexcept {
  if (display == nullptr) return;
  // The registry matches by address, so an entry left behind could be taken for a later connection
  // placed at the same one.
  unregister_connection(display);
  XCloseDisplay(display);
}

Result<DisplayPtr> open_display(const std::string& display_name) {
  install_error_handler();
  Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) return fail(AppError::internal(cannot_open_display_message(display_name)));
  register_connection(display);
  return DisplayPtr(display);
}

}  // namespace quorvane::platform::x11
