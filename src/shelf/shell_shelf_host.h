#pragma once

#include <memory>
#include <optional>

#include "shelf/shelf_host.h"
#include "shell/app_handle.h"
#include "shell/window.h"

namespace quorvane::shelf {

// The shelf host of the running program: the shell's operations on `window` (nullopt: on the window labelled
// `main`, looked up for every operation), its events and main thread, the settings snapshot and the managed
// Screens and Workspace.
std::shared_ptr<ShelfHost> shell_shelf_host(const shell::AppHandle& app, std::optional<shell::Window> window);

}  // namespace quorvane::shelf
