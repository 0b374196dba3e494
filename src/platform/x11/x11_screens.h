#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "core/result.h"
#include "platform/screens.h"
#include "platform/x11/x11_display.h"

namespace quorvane::platform::x11 {

// The displays as XRandR 1.5 monitors, the primary one first, each with its visible frame: the monitor cut to
// the desktop's _NET_WORKAREA (the whole monitor when there is none). Coordinates are turned into global screen
// points with the origin at the primary monitor's bottom-left corner and y up; a point is as many X pixels as one
// pixel of the window shell on a scaled desktop (one until told otherwise). No monitor has a camera housing. Safe from
// any thread: queries share one connection under a lock; waiting for changes uses a second connection of its own.
class X11Screens final : public Screens {
 public:
  // Connects twice to `display_name` (empty: $DISPLAY).
  static Result<std::unique_ptr<X11Screens>> open(const std::string& display_name = {});

  // Without XRandR 1.5 monitors, the whole root window is the one screen.
  std::vector<ScreenInfo> screens() override;
  // The monitor holding the centre of the active window (_NET_ACTIVE_WINDOW), else the primary one.
  std::optional<ScreenInfo> main_screen() override;
  // XQueryPointer on the root window.
  ScreenPoint mouse_location() override;
  // In the window shell's pixels: X pixels divided by the pixels per point.
  DesktopPosition desktop_position(const ScreenRect& frame) override;
  // Wakes on XRandR screen, CRTC and output changes and on changes of _NET_WORKAREA or _NET_CURRENT_DESKTOP.
  bool wait_for_change(std::chrono::milliseconds timeout) override;

  // How many X pixels the window shell draws for one of its own pixels (its scale factor); values below 1 count
  // as 1.
  void set_pixels_per_point(int pixels);

 private:
  struct DesktopRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  X11Screens(DisplayPtr queries, DisplayPtr events, bool has_monitors, int randr_event_base);
  // Monitors in desktop pixels, the primary first. Caller holds the lock.
  std::vector<DesktopRect> monitors();
  ScreenRect to_points(const DesktopRect& rect, const DesktopRect& primary) const;

  // Guards the queries connection (every Xlib call on `queries_`); the events connection is the one waiter's
  // alone and the other members are set once at construction.
  std::mutex mutex_;
  DisplayPtr queries_connection_;
  DisplayPtr events_connection_;
  Display* queries_;  // the connections', for the Xlib calls
  Display* events_;
  bool has_monitors_;
  int randr_event_base_;
  std::atomic<int> pixels_per_point_{1};
};

}  // namespace quorvane::platform::x11
