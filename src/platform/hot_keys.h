#pragma once

#include <functional>
#include <string>

#include "core/result.h"

namespace quorvane::platform {

// A key combination for the whole desktop: modifiers and one letter key ('A' to 'Z').
struct HotKey {
  bool control = false;
  bool alt = false;
  bool shift = false;
  char letter = 'A';

  // "Alt+Shift+V"
  std::string text() const {
    std::string out;
    if (control) out += "Ctrl+";
    if (alt) out += "Alt+";
    if (shift) out += "Shift+";
    return out + letter;
  }
};

enum class HotKeyState { Pressed, Released };

// Global shortcuts: the desktop hands their key presses to this program whichever window has the focus.
class HotKeys {
 public:
  using Handler = std::function<void(HotKeyState)>;
  virtual ~HotKeys() = default;

  // Takes `key` for this program. `handler` then runs on the service's own thread for every press and every
  // release; holding the keys down gives one press, however long the key repeats. Fails when the key cannot be
  // taken, for example because another program holds it.
  virtual Result<void> register_hot_key(const HotKey& key, Handler handler) = 0;
};

}  // namespace quorvane::platform
