#pragma once

#include <atomic>
#include <functional>
#include <thread>

struct wl_display;

namespace quorvane::platform::wayland {

// A service thread's loop over its own connection: runs `run_tasks`, sends what they asked for, waits for events
// or a wake-up on `wake_fd` (an eventfd, cleared here) and dispatches the events, until `stopping` is set. Returns
// false when the connection is lost.
bool run_event_loop(wl_display* display, int wake_fd, const std::atomic<bool>& stopping,
                    const std::function<void()>& run_tasks);

// Wakes a loop waiting on `wake_fd`.
void wake_event_loop(int wake_fd);

// Ends the loop that `thread` runs, if it was started: sets `stopping`, wakes it and waits for the thread.
void stop_event_loop(std::thread& thread, std::atomic<bool>& stopping, int wake_fd);

}  // namespace quorvane::platform::wayland
