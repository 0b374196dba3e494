#pragma once

#include <optional>
#include <vector>

typedef struct _XDisplay Display;

namespace quorvane::platform::x11 {

// The 32-bit items of a window property of type `type` (an Atom); empty when the property is missing, of
// another type, or the window is gone.
std::vector<unsigned long> cardinals(Display* display, unsigned long window, const char* name, unsigned long type);
// The first of them.
std::optional<unsigned long> cardinal(Display* display, unsigned long window, const char* name, unsigned long type);

}  // namespace quorvane::platform::x11
