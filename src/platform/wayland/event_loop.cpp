#include "platform/wayland/event_loop.h"

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>

namespace quorvane::platform::wayland {

bool run_event_loop(wl_display* display, int wake_fd, const std::atomic<bool>& stopping,
                    const std::function<void()>& run_tasks) {
  pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {wake_fd, POLLIN, 0}};
  while (!stopping) {
    run_tasks();
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return false;
    }
    fds[0].revents = fds[1].revents = 0;
    if (poll(fds, 2, -1) < 0 && errno != EINTR) {
      wl_display_cancel_read(display);
      return false;
    }
    if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
      if (wl_display_read_events(display) < 0) return false;
    } else {
      wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) return false;
    if ((fds[1].revents & POLLIN) != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] auto n = read(wake_fd, &count, sizeof count);
    }
  }
  return true;
}

void wake_event_loop(int wake_fd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = write(wake_fd, &one, sizeof one);
}

void stop_event_loop(std::thread& thread, std::atomic<bool>& stopping, int wake_fd) {
  if (!thread.joinable()) return;
  stopping = true;
  wake_event_loop(wake_fd);
  thread.join();
}

}  // namespace quorvane::platform::wayland
