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
  // An owner change; `own_take` when the program's own window took the selection, `owner_gone` when the owner's
  // window or client went away and left the selection without one. Service thread only.
  void note(bool own_take, bool owner_gone = false);
  // Whether the program's own takes noted from now on are those of a clear_contents(). Such a take is not counted:
  // it leaves nothing to read, and the write that follows it is the one replacement of the contents. A clear that
  // no write follows (a file reference whose file is gone) therefore leaves no state behind that a later write of
  // the program could be mistaken for. Service thread only.
  void set_clearing(bool clearing) { clearing_ = clearing; }
  std::int64_t count() const { return count_.load(); }
  // Whether the latest change noted left the selection without its owner; any thread.
  bool owner_gone() const { return owner_gone_.load(); }
  // True once the count has moved since the previous wait returned; false after `timeout` without a change.
  bool wait_for_change(std::chrono::milliseconds timeout) { return signal_.wait(timeout); }

 private:
  std::atomic<std::int64_t> count_{0};
  std::atomic<bool> owner_gone_{false};
  bool clearing_ = false;
  ChangeSignal signal_;
};

}  // namespace quorvane::platform::x11
