#include "platform/wayland/wayland_workspace.h"

#include "platform/wayland/toplevel_list.h"

namespace quorvane::platform::wayland {

std::optional<RunningApplication> WaylandWorkspace::frontmost_application() {
  if (!toplevels_) return std::nullopt;
  auto front = toplevels_->activated();
  if (!front) return std::nullopt;
  RunningApplication application;
  if (!front->app_id.empty()) application.bundle_identifier = front->app_id;
  if (!front->title.empty()) application.localized_name = front->title;
  return application;
}

std::optional<FrontWindow> WaylandWorkspace::front_window() {
  if (!toplevels_) return std::nullopt;
  auto front = toplevels_->activated();
  if (!front) return std::nullopt;
  return FrontWindow{-1, front->id};
}

bool WaylandWorkspace::activate_window(const FrontWindow& front) {
  return toplevels_ && toplevels_->activate(front.window);
}

}  // namespace quorvane::platform::wayland
