#pragma once

#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace quorvane::platform::x11 {

// The 32-bit items of a window property of type `type` (an Atom); empty when the property is missing, of
// another type, or the window is gone.
std::vector<unsigned long> cardinals(Display* display, unsigned long window, const char* name, unsigned long type);
// The first of them.
std::optional<unsigned long> cardinal(Display* display, unsigned long window, const char* name, unsigned long type);

// A window's WM_CLASS: its instance name and its class name, each empty when the property leaves it out.
struct WmClass {
  std::string instance;
  std::string name;
};
// nullopt when the window has no WM_CLASS or is gone.
std::optional<WmClass> wm_class(Display* display, unsigned long window);

// The parent of `window` (None for the root window); nullopt when the server does not know the window.
std::optional<unsigned long> parent_window(Display* display, unsigned long window);

}  // namespace quorvane::platform::x11
