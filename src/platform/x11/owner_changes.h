#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quorvane::platform::x11 {

// The change count of CLIPBOARD: one per owner change that XFixes reports. The service thread notes changes;
// any thread reads the count, and one watcher at a time can wait for the next change.
class OwnerChanges {
 public:
  // An owner change; `own_take` when the program's own window took the selection.
  void note(bool own_take);
  // Called once the program's own take has been noted. After a clear_contents(), the next change, when it is the
  // program's own next take, counts with the clear as one replacement of the contents.
  void own_take_noted(bool was_clear);
  std::int64_t count() const;

  // Returns true as soon as the count has moved since the previous wait returned (at once if it already has),
  // false once `timeout` has passed without a change.
  bool wait_for_change(std::chrono::milliseconds timeout);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::int64_t count_ = 0;
  std::int64_t count_at_last_wait_ = 0;
  bool pair_next_own_take_ = false;
};

}  // namespace quorvane::platform::x11
