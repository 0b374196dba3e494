#pragma once

#include "platform/workspace.h"

namespace quorvane::platform::wayland {

// The desktop's applications as a Wayland client sees them without a list of toplevels: no window of another
// client is known, so no application is in front and none can be brought forward.
class WaylandWorkspace final : public Workspace {
 public:
  std::optional<RunningApplication> frontmost_application() override { return std::nullopt; }
  std::optional<FrontWindow> front_window() override { return std::nullopt; }
  bool activate_window(const FrontWindow&) override { return false; }
};

}  // namespace quorvane::platform::wayland
