#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "platform/workspace.h"
#include "platform/x11/desktop_entry.h"
#include "platform/x11/x11_display.h"

namespace quorvane::platform::x11 {

// The desktop's applications on X11, through the window manager's EWMH properties. Safe to call from any thread
// (calls are serialised on one connection of its own).
class X11Workspace final : public Workspace {
 public:
  // Connects to `display_name` (empty: $DISPLAY); reads the desktop-entry folders from the environment now.
  static Result<std::unique_ptr<X11Workspace>> open(const std::string& display_name = {});
  ~X11Workspace() override;

  // The window named by the root's _NET_ACTIVE_WINDOW: its _NET_WM_PID (-1 when unset), and its desktop entry's
  // id and Name= when one matches its WM_CLASS, else the WM_CLASS instance and class. nullopt without an active
  // window.
  std::optional<RunningApplication> frontmost_application() override;
  // The window named by _NET_ACTIVE_WINDOW and its _NET_WM_PID (-1 when unset).
  std::optional<FrontWindow> front_window() override;
  // Only while the window still exists and its _NET_WM_PID is still the pid: asks the window manager
  // (_NET_ACTIVE_WINDOW, on the user's behalf, with the server's current time) to activate it; without a window
  // manager, raises it when it is viewable and gives it the input focus.
  bool activate_window(const FrontWindow& front) override;

 private:
  X11Workspace(DisplayPtr connection, std::vector<std::filesystem::path> application_dirs);
  std::optional<DesktopEntry> desktop_entry_for(const std::string& instance, const std::string& wm_class);
  // The server's current time, read from a property change on a hidden window of this connection.
  unsigned long server_time();
  bool request_activation(unsigned long target);

  // Guards the connection and everything below: each public call holds it from its first Xlib call to its last.
  std::mutex mutex_;
  DisplayPtr connection_;
  Display* display_;  // connection_'s
  unsigned long time_window_ = 0;
  std::vector<std::filesystem::path> application_dirs_;
  std::map<std::pair<std::string, std::string>, std::optional<DesktopEntry>> entry_cache_;
};

}  // namespace quorvane::platform::x11
