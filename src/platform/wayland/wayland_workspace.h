#pragma once

#include <memory>

#include "platform/workspace.h"

namespace quorvane::platform::wayland {

class ToplevelList;

// The desktop's applications from the compositor's list of toplevel windows: the activated one is in front, its
// application id standing for the bundle identifier and its title for the name. Processes are not known (pid -1).
// Without a list (nullptr), no application is ever in front.
class WaylandWorkspace final : public Workspace {
 public:
  explicit WaylandWorkspace(std::shared_ptr<ToplevelList> toplevels) : toplevels_(std::move(toplevels)) {}

  std::optional<RunningApplication> frontmost_application() override;
  std::optional<FrontWindow> front_window() override;
  // Asks the compositor to activate the window while it is listed.
  bool activate_window(const FrontWindow& front) override;

 private:
  std::shared_ptr<ToplevelList> toplevels_;
};

}  // namespace quorvane::platform::wayland
