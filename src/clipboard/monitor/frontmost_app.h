#pragma once

#include <optional>
#include <string>

#include "platform/workspace.h"

namespace quorvane::clipboard::monitor {

struct FrontmostApp {
  std::optional<std::string> bundle_identifier;
  std::optional<std::string> localized_name;
};

// The front application's identifier and name; both absent when no application is in front.
FrontmostApp read_frontmost_app(platform::Workspace& workspace);

}  // namespace quorvane::clipboard::monitor
