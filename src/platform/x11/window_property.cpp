#include "platform/x11/window_property.h"

#include <X11/Xlib.h>

namespace quorvane::platform::x11 {

std::vector<unsigned long> cardinals(Display* display, unsigned long window, const char* name, unsigned long type) {
  const Atom property = XInternAtom(display, name, False);
  Atom actual = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      actual == type && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

std::optional<unsigned long> cardinal(Display* display, unsigned long window, const char* name, unsigned long type) {
  auto values = cardinals(display, window, name, type);
  if (values.empty()) return std::nullopt;
  return values.front();
}

}  // namespace quorvane::platform::x11
