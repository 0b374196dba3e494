#pragma once

#include <memory>
#include <string>

#include "core/result.h"
#include "platform/keyboard.h"
#include "platform/x11/x11_display.h"

namespace quorvane::platform::x11 {

// Synthetic keystrokes through the XTest extension, on a connection of its own.
class X11Keyboard final : public Keyboard {
 public:
  // Connects to `display_name` (empty: $DISPLAY).
  static Result<std::unique_ptr<X11Keyboard>> open(const std::string& display_name = {});

  // True when the display has the XTest extension.
  bool is_process_trusted() override;

 private:
  X11Keyboard(DisplayPtr display, bool has_xtest);

  DisplayPtr display_;
  bool has_xtest_;
};

}  // namespace quorvane::platform::x11
