#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quorvane::platform {

// How a pasteboard backend wakes the one watcher in Pasteboard::wait_for_change: the backend calls notify()
// after every change it counts; wait() reports whether any came since the previous wait returned.
class ChangeSignal {
 public:
  void notify() {
    {
      std::lock_guard lock(mutex_);
      ++changes_;
    }
    changed_.notify_all();
  }

  // True as soon as a change has been notified since the previous wait returned (at once if one already has);
  // false once `timeout` passed without one.
  bool wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const bool changed = changed_.wait_for(lock, timeout, [this] { return changes_ != changes_seen_; });
    changes_seen_ = changes_;
    return changed;
  }

 private:
  std::mutex mutex_;  // guards both counts
  std::condition_variable changed_;
  std::uint64_t changes_ = 0;
  std::uint64_t changes_seen_ = 0;
};

}  // namespace quorvane::platform
