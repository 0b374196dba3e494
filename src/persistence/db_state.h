#pragma once

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/file_identity.h"
#include "core/result.h"
#include "persistence/sqlite.h"

namespace quorvane::persistence {

// What became of the store's file while the program ran.
enum class StoreTrouble {
  Replaced,  // no file at the store's path, or another file than the one the connection has open
  Damaged,   // a statement failed on a damaged page
};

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

  // Watches the store at `path`, the file the connection has open now. Every lock first compares the device and
  // inode of the file at the path with that one. Once it is gone or another file, the connection is closed (so
  // that SQLite removes the -wal and -shm it kept at the path) and replaced by one that only reads the file now at
  // the path, or an empty database when there is none; once a statement has met a damaged page, the connection
  // refuses every later write. Either way `listener` hears of it once, on the thread that noticed, after the lock
  // is released. Call before any other thread uses the store.
  void watch_store_file(const std::filesystem::path& path, std::function<void(StoreTrouble)> listener);

  // The trouble met so far, if any.
  std::optional<StoreTrouble> trouble() const;

  // The banner's words for the trouble met so far: what became of the watched file and that nothing more is
  // saved; empty while there is none.
  std::string trouble_text() const;

 private:
  // With the lock held: notes trouble not noted before; true when the listener is still to hear of it.
  bool note_trouble(StoreTrouble trouble);

  std::mutex mutex_;  // guards `connection_`
  // The thread holding `mutex_`; no thread's id while it is free.
  std::atomic<std::thread::id> holder_{};
  std::atomic<bool> poisoned_{false};
  Connection connection_;

  std::filesystem::path watched_path_;
  std::optional<FileIdentity> watched_file_;
  std::function<void(StoreTrouble)> trouble_listener_;
  std::atomic<int> trouble_{-1};  // a StoreTrouble, or -1 for none
  bool trouble_unheard_ = false;  // guarded by mutex_
};

}  // namespace quorvane::persistence
