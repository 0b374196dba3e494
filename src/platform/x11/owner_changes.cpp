#include "platform/x11/owner_changes.h"

namespace quorvane::platform::x11 {

void OwnerChanges::note(bool own_take, bool owner_gone) {
  // Set before the count moves, so that whoever sees the new count sees this change's answer (or a later one's).
  owner_gone_.store(owner_gone);
  if (own_take && clearing_) return;
  count_.fetch_add(1);
  signal_.notify();
}

}  // namespace quorvane::platform::x11
