#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "core/result.h"
#include "platform/keyboard.h"
#include "platform/x11/x11_display.h"

namespace quorvane::platform::x11 {

// Synthetic keystrokes through the XTest extension, on a connection of its own. Safe to call from any thread
// (calls are serialised on the connection).
class X11Keyboard final : public Keyboard {
 public:
  // Connects to `display_name` (empty: $DISPLAY).
  static Result<std::unique_ptr<X11Keyboard>> open(const std::string& display_name = {});

  // True when the display has the XTest extension.
  bool is_process_trusted() override;
  // Without XTest: EventSourceFailed. The focused window's WM_CLASS (or that of the nearest ancestor that has
  // one) decides between Ctrl+V, Ctrl+Shift+V and no key at all (paste_chord_for).
  PasteKeystroke post_paste_keystroke() override;

 private:
  X11Keyboard(DisplayPtr display, bool has_xtest);

  // Guards the connection: one keystroke's presses and releases at a time. `has_xtest_` is set once.
  std::mutex mutex_;
  DisplayPtr display_;
  bool has_xtest_;
};

}  // namespace quorvane::platform::x11
