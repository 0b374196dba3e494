#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "platform/screens.h"

namespace quorvane::platform::wayland {

// The compositor's outputs as they were announced at start, side by side from left to right in their order (a
// Wayland client learns no global layout), the first one primary. Wayland gives a client no pointer position
// outside its own windows: the mouse is at the primary screen's top-left corner.
class WaylandScreens final : public Screens {
 public:
  // Reads the outputs' current modes and scales on `display_name` ($WAYLAND_DISPLAY when empty).
  static Result<std::unique_ptr<WaylandScreens>> open(const std::string& display_name = {});

  std::vector<ScreenInfo> screens() override { return screens_; }
  std::optional<ScreenInfo> main_screen() override;
  ScreenPoint mouse_location() override;
  DesktopPosition desktop_position(const ScreenRect& frame) override;

 private:
  explicit WaylandScreens(std::vector<ScreenInfo> screens) : screens_(std::move(screens)) {}
  std::vector<ScreenInfo> screens_;
};

}  // namespace quorvane::platform::wayland
