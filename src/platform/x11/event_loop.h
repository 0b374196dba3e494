#pragma once

#include <chrono>
#include <functional>

#include "platform/x11/x11_forward.h"

namespace quorvane::platform::x11 {

// The service thread's event loop as the selection owner and reader see it while they wait for an answer.
class EventLoop {
 public:
  using Clock = std::chrono::steady_clock;
  using Match = std::function<bool(const XEvent&)>;

  // Hands every event that does not match to its usual handler until one matches (copied to `out`, true) or
  // `deadline` passes (false).
  virtual bool wait_for_event(const Match& match, Clock::time_point deadline, XEvent& out) = 0;

 protected:
  ~EventLoop() = default;
};

}  // namespace quorvane::platform::x11
