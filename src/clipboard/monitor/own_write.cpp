#include "clipboard/monitor/own_write.h"

#include <utility>

namespace quorvane::clipboard::monitor {

void OwnWrite::note(std::int64_t change_count, OwnSecrets secrets) {
  std::lock_guard lock(mutex_);
  change_count_ = change_count;
  secrets_ = std::move(secrets);
}

std::vector<std::string> OwnWrite::secrets_still_held(std::int64_t change_count) const {
  std::lock_guard lock(mutex_);
  if (change_count != change_count_) return {};
  return secrets_.ids;
}

bool OwnWrite::take_due_expiry(std::int64_t change_count, std::string_view now) {
  std::lock_guard lock(mutex_);
  if (change_count != change_count_ || !secrets_.earliest_expiry || *secrets_.earliest_expiry >= now) return false;
  secrets_.earliest_expiry.reset();
  return true;
}

void OwnWrite::forget() {
  std::lock_guard lock(mutex_);
  change_count_ = -1;
  secrets_ = {};
}

}  // namespace quorvane::clipboard::monitor
