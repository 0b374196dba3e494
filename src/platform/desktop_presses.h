#pragma once

#include <functional>

namespace quorvane::platform {

// Pointer presses on the bare desktop: a button pressed where no window takes it, so that no focus moves and no
// window hears of it (where a window lets presses through its transparent parts, those parts count as desktop).
class DesktopPresses {
 public:
  virtual ~DesktopPresses() = default;

  // `handler` runs on the service's own thread for every such press of the primary, middle or secondary button
  // from now on; a later call replaces it.
  virtual void on_desktop_press(std::function<void()> handler) = 0;
};

}  // namespace quorvane::platform
