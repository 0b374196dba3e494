#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/change_signal.h"

namespace quorvane::platform::x11 {

// The change count of CLIPBOARD: one per owner change that XFixes reports. The service thread notes changes;
// any thread reads the count, and one watcher at a time can wait for the next change.
class OwnerChanges {
 public:
  // An owner change; `own_take` when the program's own window took the selection. Service thread only.
  void note(bool own_take);
  // Called once the program's own take has been noted. After a clear_contents(), the next change, when it is the
  // program's own next take, counts with the clear as one replacement of the contents. Service thread only.
  void own_take_noted(bool was_clear) { pair_next_own_take_ = was_clear; }
  std::int64_t count() const { return count_.load(); }
  // True once the count has moved since the previous wait returned; false after `timeout` without a change.
  bool wait_for_change(std::chrono::milliseconds timeout) { return signal_.wait(timeout); }

 private:
  std::atomic<std::int64_t> count_{0};
  bool pair_next_own_take_ = false;
  ChangeSignal signal_;
};

}  // namespace quorvane::platform::x11
