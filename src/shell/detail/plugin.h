#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace quorvane::shell {

class AppHandle;

// A service added to the shell. Hooks left empty do nothing.
struct Plugin {
  std::string name;
  // Runs once on the main thread when the loop starts (or at once for a plug-in added while running), before
  // set-up; an error ends the process with that text.
  std::function<std::expected<void, std::string>(AppHandle&)> initialize;
  // Offered every link a page asks to follow outside the app's own origin; returns true when it took the link.
  std::function<bool(std::string_view url)> open_link;
};

}  // namespace quorvane::shell
