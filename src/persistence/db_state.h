#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "core/result.h"
#include "persistence/sqlite.h"

namespace quorvane::persistence {

// The process's one store connection behind a mutex. Every use of the connection holds the lock for its whole
// sequence of statements. When a holder's work throws, the lock is poisoned: every later `lock()` fails. The lock
// is not recursive, and a thread that asks for it again while holding it is refused instead of deadlocking: code
// that runs inside a holder's work, such as a native listener of an event emitted under the lock, cannot take it.
class DbState {
 public:
  // Holds the lock; gives access to the connection until destroyed.
  class Guard {
   public:
    Guard(Guard&&) noexcept = default;
    Guard& operator=(Guard&&) = delete;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard();

    Connection& connection() { return state_->connection_; }
    Connection& operator*() { return connection(); }
    Connection* operator->() { return &connection(); }

   private:
    friend class DbState;
    Guard(DbState& state, std::unique_lock<std::mutex> lock)
        : state_(&state), lock_(std::move(lock)), exceptions_at_lock_(std::uncaught_exceptions()) {}

    DbState* state_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_lock_;
  };

  explicit DbState(Connection connection) : connection_(std::move(connection)) {}
  DbState(const DbState&) = delete;
  DbState& operator=(const DbState&) = delete;

  // Waits for the lock. Fails with AppError::lock_poisoned() ("database lock poisoned") once poisoned, and at once
  // with the internal error "database lock already held by this thread" when the calling thread holds it.
  Result<Guard> lock();

  bool is_poisoned() const { return poisoned_.load(); }

 private:
  std::mutex mutex_;  // guards `connection_`
  // The thread holding `mutex_`; no thread's id while it is free.
  std::atomic<std::thread::id> holder_{};
  std::atomic<bool> poisoned_{false};
  Connection connection_;
};

}  // namespace quorvane::persistence
