#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/result.h"
#include "platform/desktop_presses.h"
#include "platform/x11/x11_display.h"

namespace quorvane::platform::x11 {

// Presses on the root window, seen as XInput 2 raw button events (delivered to any client that asks, whatever
// holds the pointer, and taking nothing from the window manager's own root-window clicks), on a connection and a
// service thread of their own. A press counts when no window takes it: the root window has no child under the
// pointer, or the pointer is on a window manager's frame inside the rectangle of the window it frames (whose
// input region let the press through).
class X11DesktopPresses final : public DesktopPresses {
 public:
  // Connects to `display_name` (empty: $DISPLAY) and starts the service thread. On a server without XInput 2.2
  // the service reports no presses.
  static Result<std::unique_ptr<X11DesktopPresses>> open(const std::string& display_name = {});
  ~X11DesktopPresses() override;

  void on_desktop_press(std::function<void()> handler) override;

 private:
  X11DesktopPresses(DisplayPtr display, int wake_fd, int xi_opcode);
  void serve();
  // Whether a press read now reached no window.
  bool press_reaches_no_window();
  // Whether the window manager marked `window` as a client's (WM_STATE).
  bool is_client(Window window);
  Window client_in(Window frame, int depth);

  std::mutex mutex_;  // guards handler_ and stopping_
  std::function<void()> handler_;
  bool stopping_ = false;
  DisplayPtr connection_;
  Display* display_;
  int wake_fd_;
  int xi_opcode_;
  Atom wm_state_;
  std::thread thread_;
};

}  // namespace quorvane::platform::x11
