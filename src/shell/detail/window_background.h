#pragma once

#include "shell/detail/window_state.h"
#include "shell/window.h"

namespace quorvane::shell::detail {

// Paints the window (through its own CSS provider, made on first use) and its web view with `color`. Main thread.
void apply_background(WindowState& state, Rgba color);

}  // namespace quorvane::shell::detail
