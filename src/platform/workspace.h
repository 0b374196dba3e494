#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::platform {

struct RunningApplication {
  std::int32_t pid = -1;
  std::optional<std::string> bundle_identifier;
  std::optional<std::string> localized_name;
};

// The desktop's applications: which one is in front, bringing one forward, opening links.
class Workspace {
 public:
  virtual ~Workspace() = default;

  virtual std::optional<RunningApplication> frontmost_application() = 0;
  // Brings the application's window forward; false when it has none or the desktop refused.
  virtual bool activate(std::int32_t pid) = 0;
  // Opens a link in the user's default handler; false when none could be started.
  virtual bool open_url(std::string_view url) = 0;
};

}  // namespace quorvane::platform
