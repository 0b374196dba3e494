#include "platform/x11/owner_changes.h"

namespace quorvane::platform::x11 {

void OwnerChanges::note(bool own_take) {
  {
    std::lock_guard lock(mutex_);
    const bool paired = own_take && pair_next_own_take_;
    pair_next_own_take_ = false;
    if (paired) return;
    ++count_;
  }
  changed_.notify_all();
}

void OwnerChanges::own_take_noted(bool was_clear) {
  std::lock_guard lock(mutex_);
  pair_next_own_take_ = was_clear;
}

std::int64_t OwnerChanges::count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool OwnerChanges::wait_for_change(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const bool changed = changed_.wait_for(lock, timeout, [this] { return count_ != count_at_last_wait_; });
  count_at_last_wait_ = count_;
  return changed;
}

}  // namespace quorvane::platform::x11
