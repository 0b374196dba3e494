#pragma once

#include <chrono>
#include <optional>

#include "platform/x11/x11_forward.h"

namespace quorvane::platform::x11 {

enum class DisplayWait { Events, Woken, TimedOut };

// Waits until `display` has an event for XNextEvent (Events), `wake_fd` is readable (Woken; -1: none) or
// `deadline` passes (TimedOut; nullopt: no limit). Flushes the output first. Returns Events at once when Xlib has
// already read events into its own queue, which a poll on the socket cannot see. A signal may end the wait early
// with TimedOut.
DisplayWait wait_for_display(Display* display, int wake_fd,
                             std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace quorvane::platform::x11
