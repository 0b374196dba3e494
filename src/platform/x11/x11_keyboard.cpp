#include "platform/x11/x11_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace quorvane::platform::x11 {

Result<std::unique_ptr<X11Keyboard>> X11Keyboard::open(const std::string& display_name) {
  auto display = open_display(display_name);
  if (!display) return fail(std::move(display.error()));
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  const bool has_xtest = XTestQueryExtension(display->get(), &event_base, &error_base, &major, &minor) != 0;
  return std::unique_ptr<X11Keyboard>(new X11Keyboard(std::move(*display), has_xtest));
}

X11Keyboard::X11Keyboard(DisplayPtr display, bool has_xtest) : display_(std::move(display)), has_xtest_(has_xtest) {}

bool X11Keyboard::is_process_trusted() { return has_xtest_; }

}  // namespace quorvane::platform::x11
