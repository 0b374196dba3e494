#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/result.h"
#include "platform/hot_keys.h"
#include "platform/x11/x11_display.h"

namespace quorvane::platform::x11 {

// Global shortcuts as passive key grabs (XGrabKey) on the root window, on a connection and a service thread of
// their own. Each shortcut is grabbed with every combination of Caps Lock and Num Lock, so it works whichever of
// them is on. Key auto-repeat is told apart from real presses (detectable auto-repeat, or the release and press
// with the same time stamp that plain auto-repeat sends), so holding the keys gives one press.
class X11HotKeys final : public HotKeys {
 public:
  // Connects to `display_name` (empty: $DISPLAY) and starts the service thread.
  static Result<std::unique_ptr<X11HotKeys>> open(const std::string& display_name = {});
  ~X11HotKeys() override;

  // Fails with "<key> is already taken by another program" when the server refuses a grab (BadAccess: another
  // client holds the combination); nothing stays grabbed then.
  Result<void> register_hot_key(const HotKey& key, Handler handler) override;

 private:
  struct Binding {
    unsigned int keycode = 0;
    unsigned int modifiers = 0;
    Handler handler;
    bool held = false;
  };

  X11HotKeys(DisplayPtr display, int wake_fd, unsigned int num_lock_mask);
  void serve();
  // Handles the queued events; gives the handlers to call with their states. Caller holds the lock.
  std::vector<std::pair<Handler, HotKeyState>> take_events();

  // Guards the connection's Xlib calls, `stopping_` and `bindings_`; the service thread releases it before it
  // calls a handler.
  std::mutex mutex_;
  DisplayPtr connection_;
  Display* display_;
  int wake_fd_;
  unsigned int num_lock_mask_;
  bool stopping_ = false;
  std::vector<Binding> bindings_;
  std::thread thread_;
};

}  // namespace quorvane::platform::x11
