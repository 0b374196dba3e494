/*
 * Reads window properties, class hints and tree links with synchronous Xlib requests and copies
 * the answers into C++ values. XMemory holds what Xlib allocates, so that it is freed when the
 * function returns. A failed request becomes an empty vector or nullopt; this relies on an X error
 * handler that returns, since Xlib's default one ends the process.
 */
#include "platform/x11/window_property.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/x11/x11_memory.h"

namespace quorvane::platform::x11 {

std::vector<unsigned long> cardinals(Display* display, unsigned long window, const char* name, unsigned long type) {
  const Atom property = XInternAtom(display, name, False);
  Atom actual = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  XMemory<unsigned char> data;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actual, &format, &count, &after,
                         data.out()) == Success &&
      actual == type && format == 32) {
    // Xlib hands format-32 items over as unsigned longs, 8 bytes each on 64-bit Linux, so reading
    // them as 32-bit integers would split them.
    const auto* items = reinterpret_cast<const unsigned long*>(data.get());
    values.assign(items, items + count);
  }
  return values;
}

std::optional<unsigned long> cardinal(Display* display, unsigned long window, const char* name, unsigned long type) {
  auto values = cardinals(display, window, name, type);
  if (values.empty()) return std::nullopt;
  return values.front();
}

std::optional<WmClass> wm_class(Display* display, unsigned long window) {
  XClassHint hint{nullptr, nullptr};
  const bool found = XGetClassHint(display, window, &hint) != 0;
  // Both strings are taken into ownership before the check on found, so either way out frees them.
  const XMemory<char> instance(hint.res_name);
  const XMemory<char> name(hint.res_class);
  if (!found) return std::nullopt;
  return WmClass{instance ? instance.get() : "", name ? name.get() : ""};
}

std::optional<unsigned long> parent_window(Display* display, unsigned long window) {
  Window root = None;
  Window parent = None;
  XMemory<Window> children;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, children.out(), &count) == 0) return std::nullopt;
  return parent;
}

}  // namespace quorvane::platform::x11
