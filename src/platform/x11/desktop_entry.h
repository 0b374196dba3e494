#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::platform::x11 {

// What the program takes from an application's desktop entry.
struct DesktopEntry {
  std::string id;                   // the file name without ".desktop", e.g. "org.gnome.TextEditor"
  std::optional<std::string> name;  // Name= of the [Desktop Entry] group
};

// The "applications" folders of $XDG_DATA_HOME (default ~/.local/share) and $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share), in that order.
std::vector<std::filesystem::path> application_dirs();

// The desktop entry of the window class `wm_class` / `instance`: the first entry whose StartupWMClass equals one of
// them, else the first whose id equals one of them or ends in "." and one of them (ASCII case ignored). Looks only
// at the top level of each folder, at most a few thousand files of at most 64 KiB each.
std::optional<DesktopEntry> find_desktop_entry(std::string_view instance, std::string_view wm_class,
                                               const std::vector<std::filesystem::path>& dirs);

}  // namespace quorvane::platform::x11
