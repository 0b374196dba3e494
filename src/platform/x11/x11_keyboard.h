#pragma once

#include <memory>
#include <string>

#include "core/result.h"
#include "platform/keyboard.h"

typedef struct _XDisplay Display;

namespace quorvane::platform::x11 {

// Synthetic keystrokes through the XTest extension, on a connection of its own.
class X11Keyboard final : public Keyboard {
 public:
  // Connects to `display_name` (empty: $DISPLAY).
  static Result<std::unique_ptr<X11Keyboard>> open(const std::string& display_name = {});
  ~X11Keyboard() override;

  // True when the display has the XTest extension.
  bool is_process_trusted() override;

 private:
  X11Keyboard(Display* display, bool has_xtest);

  Display* display_;
  bool has_xtest_;
};

}  // namespace quorvane::platform::x11
