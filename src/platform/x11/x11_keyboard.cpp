#include "platform/x11/x11_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "platform/x11/x11_errors.h"

namespace quorvane::platform::x11 {

Result<std::unique_ptr<X11Keyboard>> X11Keyboard::open(const std::string& display_name) {
  install_error_handler();
  Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
  if (display == nullptr) {
    return fail(AppError::internal(cannot_open_display_message(display_name)));
  }
  register_display(display);
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  const bool has_xtest = XTestQueryExtension(display, &event_base, &error_base, &major, &minor) != 0;
  return std::unique_ptr<X11Keyboard>(new X11Keyboard(display, has_xtest));
}

X11Keyboard::X11Keyboard(Display* display, bool has_xtest) : display_(display), has_xtest_(has_xtest) {}

X11Keyboard::~X11Keyboard() {
  unregister_display(display_);
  XCloseDisplay(display_);
}

bool X11Keyboard::is_process_trusted() {
  std::lock_guard lock(mutex_);
  return has_xtest_;
}

}  // namespace quorvane::platform::x11
