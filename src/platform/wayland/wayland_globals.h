#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace quorvane::platform::wayland {

// The interfaces a compositor announces, by name.
using Globals = std::vector<std::string>;

// Connects to `display_name` ($WAYLAND_DISPLAY, else "wayland-0", when empty), reads the announced globals once
// and disconnects. Fails when no compositor answers there.
Result<Globals> announced_globals(const std::string& display_name = {});

// The data-control protocols the program reads and writes the clipboard through, the standard one first.
inline constexpr std::string_view kExtDataControl = "ext_data_control_manager_v1";
inline constexpr std::string_view kWlrDataControl = "zwlr_data_control_manager_v1";

// The data-control interface to use among `globals`: kExtDataControl when offered, else kWlrDataControl, else
// nothing.
std::optional<std::string_view> data_control_interface(const Globals& globals);

bool offers(const Globals& globals, std::string_view interface);

}  // namespace quorvane::platform::wayland
