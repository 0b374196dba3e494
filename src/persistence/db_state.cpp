#include "persistence/db_state.h"

namespace quorvane::persistence {

DbState::Guard::~Guard() {
  if (!lock_.owns_lock()) return;
  // A guard destroyed while an exception unwinds past it means the holder's work was cut short.
  if (std::uncaught_exceptions() > exceptions_at_lock_) state_->poisoned_.store(true);
  state_->holder_.store(std::thread::id());
}

Result<DbState::Guard> DbState::lock() {
  // Only this thread ever stores its own id here, so the answer cannot change while it is read.
  if (holder_.load() == std::this_thread::get_id()) {
    return fail(AppError::internal("database lock already held by this thread"));
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (poisoned_.load()) return fail(AppError::lock_poisoned());
  holder_.store(std::this_thread::get_id());
  return Guard(*this, std::move(lock));
}

}  // namespace quorvane::persistence
