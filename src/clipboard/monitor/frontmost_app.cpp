#include "clipboard/monitor/frontmost_app.h"

namespace quorvane::clipboard::monitor {

FrontmostApp read_frontmost_app(platform::Workspace& workspace) {
  auto app = workspace.frontmost_application();
  if (!app) return {};
  return {std::move(app->bundle_identifier), std::move(app->localized_name)};
}

}  // namespace quorvane::clipboard::monitor
