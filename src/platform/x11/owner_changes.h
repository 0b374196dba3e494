#pragma once

#include <atomic>
#include <cstdint>

namespace quorvane::platform::x11 {

// The change count of CLIPBOARD: one per owner change that XFixes reports. The service thread notes changes;
// any thread reads the count.
class OwnerChanges {
 public:
  // An owner change; `own_take` when the program's own window took the selection.
  void note(bool own_take);
  // Called once the program's own take has been noted. After a clear_contents(), the next change, when it is the
  // program's own next take, counts with the clear as one replacement of the contents.
  void own_take_noted(bool was_clear) { pair_next_own_take_ = was_clear; }
  std::int64_t count() const { return count_.load(); }

 private:
  std::atomic<std::int64_t> count_{0};
  bool pair_next_own_take_ = false;
};

}  // namespace quorvane::platform::x11
