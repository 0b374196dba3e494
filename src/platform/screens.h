#pragma once

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace quorvane::platform {

// Global screen coordinates in points: origin at the bottom-left corner of the primary screen, y growing upwards.
struct ScreenPoint {
  double x = 0;
  double y = 0;

  bool operator==(const ScreenPoint&) const = default;
};

// A rectangle in global screen coordinates: its bottom-left corner, width and height.
struct ScreenRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double top() const { return y + height; }
  // All four edges count as inside.
  bool contains(ScreenPoint p) const { return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height; }
  bool operator==(const ScreenRect&) const = default;
};

// One display. `visible_frame` leaves out the desktop's panels; the two auxiliary widths are the parts of the top
// edge left and right of a camera housing, both 0 on a screen without one.
struct ScreenInfo {
  ScreenRect frame;
  ScreenRect visible_frame;
  double auxiliary_top_left_width = 0;
  double auxiliary_top_right_width = 0;

  bool notched() const { return auxiliary_top_left_width > 0 && auxiliary_top_right_width > 0; }
  bool operator==(const ScreenInfo&) const = default;
};

// A position on the desktop as the window shell places windows: origin at the top-left corner of the whole
// desktop, y down, in the shell's pixels (on a desktop that scales its windows, several of the desktop's own).
struct DesktopPosition {
  int x = 0;
  int y = 0;

  bool operator==(const DesktopPosition&) const = default;
};

// The displays and the pointer. Safe to call from any thread.
class Screens {
 public:
  virtual ~Screens() = default;

  // Every display, the primary one first; empty when none can be read.
  virtual std::vector<ScreenInfo> screens() = 0;
  // The display that holds the window with the keyboard focus, else the primary one; nullopt without displays.
  virtual std::optional<ScreenInfo> main_screen() = 0;
  virtual ScreenPoint mouse_location() = 0;
  // Where a window whose frame is `frame` has its top-left corner on the desktop.
  virtual DesktopPosition desktop_position(const ScreenRect& frame) = 0;
  // Returns once `timeout` has passed, or earlier (true then) when the displays or their visible frames
  // changed. A backend that cannot tell simply sleeps. Called by one watcher thread at a time.
  virtual bool wait_for_change(std::chrono::milliseconds timeout) {
    std::this_thread::sleep_for(timeout);
    return false;
  }
};

}  // namespace quorvane::platform
