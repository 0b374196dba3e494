#include "platform/x11/display_wait.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>

namespace quorvane::platform::x11 {

DisplayWait wait_for_display(Display* display, int wake_fd,
                             std::optional<std::chrono::steady_clock::time_point> deadline) {
  // XPending flushes and then reads whatever the socket holds, so when it finds nothing, anything later has to
  // come through the socket. No other Xlib call may stand between it and poll: most of them (XFlush included)
  // can read events into Xlib's queue, and the poll would then sleep on a socket with nothing more to say.
  if (XPending(display) > 0) return DisplayWait::Events;
  int timeout_ms = -1;
  if (deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    timeout_ms = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 24 * 3600 * 1000));
  }
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_fd, POLLIN, 0}};
  const int ready = poll(fds, wake_fd >= 0 ? 2 : 1, timeout_ms);
  if (ready <= 0) return DisplayWait::TimedOut;
  if (wake_fd >= 0 && (fds[1].revents & POLLIN) != 0) return DisplayWait::Woken;
  return DisplayWait::Events;
}

}  // namespace quorvane::platform::x11
