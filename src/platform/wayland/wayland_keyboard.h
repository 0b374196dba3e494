#pragma once

#include "platform/keyboard.h"

namespace quorvane::platform::wayland {

// Keystrokes into other clients: a Wayland client may post none without a virtual keyboard of the compositor.
class WaylandKeyboard final : public Keyboard {
 public:
  bool is_process_trusted() override { return false; }
  PasteKeystroke post_paste_keystroke() override { return PasteKeystroke::EventSourceFailed; }
};

}  // namespace quorvane::platform::wayland
