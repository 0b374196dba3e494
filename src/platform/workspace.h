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

// The window in front and the process that owns it (-1 when unknown). The window id is the desktop's own handle,
// meaningful only to the workspace that gave it.
struct FrontWindow {
  std::int32_t pid = -1;
  std::uint64_t window = 0;

  bool operator==(const FrontWindow&) const = default;
};

// The desktop's applications: which one is in front, bringing one forward. Implementations are safe to call
// from any thread (the paste brings its window forward from a thread of its own).
class Workspace {
 public:
  virtual ~Workspace() = default;

  // The application of the active window; nullopt when no window is active or the active one is not on the screen.
  virtual std::optional<RunningApplication> frontmost_application() = 0;
  // The active window; nullopt when no window is active.
  virtual std::optional<FrontWindow> front_window() = 0;
  // Gives `front` the focus again, only while that window still exists and still belongs to its process; false
  // otherwise or when the desktop refused.
  virtual bool activate_window(const FrontWindow& front) = 0;
};

}  // namespace quorvane::platform
