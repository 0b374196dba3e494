#include "platform/wayland/wayland_workspace.h"

#include <unistd.h>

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
  // The compositor names no process; the program's own windows are told by the application id it gives them.
  const std::int32_t pid = !own_app_id_.empty() && front->app_id == own_app_id_ ? ::getpid() : -1;
  return FrontWindow{pid, front->id};
}

bool WaylandWorkspace::activate_window(const FrontWindow& front) {
  return toplevels_ && toplevels_->activate(front.window);
}

}  // namespace quorvane::platform::wayland
