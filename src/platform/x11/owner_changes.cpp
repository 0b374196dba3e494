#include "platform/x11/owner_changes.h"

namespace quorvane::platform::x11 {

void OwnerChanges::note(bool own_take) {
  const bool paired = own_take && pair_next_own_take_;
  pair_next_own_take_ = false;
  if (paired) return;
  count_.fetch_add(1);
  signal_.notify();
}

}  // namespace quorvane::platform::x11
