#include "platform/x11/owner_changes.h"

namespace quorvane::platform::x11 {

void OwnerChanges::note(bool own_take) {
  if (own_take && clearing_) return;
  count_.fetch_add(1);
  signal_.notify();
}

}  // namespace quorvane::platform::x11
