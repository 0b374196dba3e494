#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "shell/window.h"

namespace quorvane::shell {

// Starts dragging one file out of `window` (XDND on X11) while the user holds the mouse button: drop targets are
// offered the file's URI as text/uri-list, and the PNG `drag_image` follows the pointer (the desktop's default
// drag icon when it is empty or does not decode). The drag ends when the button is released. Main thread only;
// fails with the shell's text when the window is closed, the path cannot be a file URI or no mouse button is held
// (nothing starts then).
std::expected<void, std::string> start_file_drag(const Window& window, const std::string& path,
                                                 std::span<const std::uint8_t> drag_image);

}  // namespace quorvane::shell
