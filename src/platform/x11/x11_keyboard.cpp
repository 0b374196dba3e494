#include "platform/x11/x11_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "platform/x11/x11_errors.h"

namespace quorvane::platform::x11 {

Result<std::unique_ptr<X11Keyboard>> X11Keyboard::open(const std::string& display_name) {
  auto opened = open_display(display_name);
  if (!opened) return fail(std::move(opened.error()));
  Display* display = *opened;
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  const bool has_xtest = XTestQueryExtension(display, &event_base, &error_base, &major, &minor) != 0;
  return std::unique_ptr<X11Keyboard>(new X11Keyboard(display, has_xtest));
}

X11Keyboard::X11Keyboard(Display* display, bool has_xtest) : display_(display), has_xtest_(has_xtest) {}

X11Keyboard::~X11Keyboard() { close_display(display_); }

bool X11Keyboard::is_process_trusted() { return has_xtest_; }

}  // namespace quorvane::platform::x11
