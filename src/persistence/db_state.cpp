#include "persistence/db_state.h"

namespace quorvane::persistence {

DbState::Guard::~Guard() {
  // A guard destroyed while an exception unwinds past it means the holder's work was cut short.
  if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_lock_) state_->poisoned_.store(true);
}

Result<DbState::Guard> DbState::lock() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (poisoned_.load()) return fail(AppError::lock_poisoned());
  return Guard(*this, std::move(lock));
}

}  // namespace quorvane::persistence
