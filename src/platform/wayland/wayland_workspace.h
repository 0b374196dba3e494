#pragma once

#include <memory>
#include <string>

#include "platform/workspace.h"

namespace quorvane::platform::wayland {

class ToplevelList;

// The desktop's applications from the compositor's list of toplevel windows: the activated one is in front, its
// application id standing for the bundle identifier and its title for the name. Processes are not known (pid -1),
// except that a window with `own_app_id`, the application id of this program's windows, belongs to this process.
// Without a list (nullptr), no application is ever in front.
class WaylandWorkspace final : public Workspace {
 public:
  WaylandWorkspace(std::shared_ptr<ToplevelList> toplevels, std::string own_app_id)
      : toplevels_(std::move(toplevels)), own_app_id_(std::move(own_app_id)) {}

  std::optional<RunningApplication> frontmost_application() override;
  std::optional<FrontWindow> front_window() override;
  // Asks the compositor to activate the window while it is listed.
  bool activate_window(const FrontWindow& front) override;

 private:
  std::shared_ptr<ToplevelList> toplevels_;
  std::string own_app_id_;
};

}  // namespace quorvane::platform::wayland
