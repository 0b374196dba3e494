#pragma once

#include <memory>
#include <string>

#include "core/result.h"
#include "platform/x11/x11_forward.h"

namespace quorvane::platform::x11 {

// Closes a connection from open_display (and unregisters it from the error handler).
struct DisplayCloser {
  void operator()(Display* display) const noexcept;
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Opens a connection of the program's own to `display_name` (empty: $DISPLAY), with the error handler installed
// and the connection registered with it. Fails with "cannot open X display" and which one: the name, else
// $DISPLAY, else that DISPLAY is not set.
Result<DisplayPtr> open_display(const std::string& display_name);

}  // namespace quorvane::platform::x11
