#include "shelf/previous_app.h"

namespace quorvane::shelf {

void remember_front_window(platform::Workspace& workspace) {
  const auto front = workspace.front_window();
  if (!front) return;
  PREVIOUS_APP_WINDOW.store(front->window);
  PREVIOUS_APP_PID.store(front->pid);
}

platform::FrontWindow previous_front_window() { return {PREVIOUS_APP_PID.load(), PREVIOUS_APP_WINDOW.load()}; }

bool activate_previous_app(platform::Workspace& workspace) {
  const platform::FrontWindow front = previous_front_window();
  if (front.pid <= 0 || front.window == 0) return false;
  return workspace.activate_window(front);
}

}  // namespace quorvane::shelf
