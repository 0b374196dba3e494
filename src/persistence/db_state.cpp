#include "persistence/db_state.h"

#include <utility>

namespace quorvane::persistence {
namespace {

// Closes `connection` and opens in its place one that never writes: to the file at `path` when there is one, else
// to an empty database in memory. SQLite leaves the -wal and -shm of a file renamed or deleted under it behind at
// the path, and a reader of the file there would take their pages for its own: the log is emptied into the old
// file first, and the old connection is closed before the new one opens, so that the new one rebuilds the -shm.
// Without memory for a connection, the old one stays and only refuses its writes.
void reopen_read_only(Connection& connection, const std::filesystem::path& path) {
  (void)connection.exec_script("PRAGMA wal_checkpoint(TRUNCATE);");
  auto empty = Connection::open(":memory:");
  if (!empty) {
    (void)connection.refuse_writes();
    return;
  }
  connection = std::move(*empty);
  if (file_identity(path.string())) {
    if (auto opened = Connection::open(path)) connection = std::move(*opened);
  }
  (void)connection.refuse_writes();
}

}  // namespace

DbState::Guard::~Guard() {
  if (!lock_.owns_lock()) return;
  // A guard destroyed while an exception unwinds past it means the holder's work was cut short.
  if (std::uncaught_exceptions() > exceptions_at_lock_) state_->poisoned_.store(true);
  if (state_->connection_.met_damage()) state_->note_trouble(StoreTrouble::Damaged);
  const bool tell = std::exchange(state_->trouble_unheard_, false);
  state_->holder_.store(std::thread::id());
  lock_.unlock();
  if (tell && state_->trouble_listener_) {
    state_->trouble_listener_(static_cast<StoreTrouble>(state_->trouble_.load()));
  }
}

Result<DbState::Guard> DbState::lock() {
  // Only this thread ever stores its own id here, so the answer cannot change while it is read.
  if (holder_.load() == std::this_thread::get_id()) {
    return fail(AppError::internal("database lock already held by this thread"));
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (poisoned_.load()) return fail(AppError::lock_poisoned());
  holder_.store(std::this_thread::get_id());
  if (watched_file_ && trouble_.load() < 0 && file_identity(watched_path_.string()) != watched_file_) {
    note_trouble(StoreTrouble::Replaced);
  }
  return Guard(*this, std::move(lock));
}

void DbState::watch_store_file(const std::filesystem::path& path, std::function<void(StoreTrouble)> listener) {
  watched_path_ = path;
  watched_file_ = file_identity(path.string());
  trouble_listener_ = std::move(listener);
}

std::optional<StoreTrouble> DbState::trouble() const {
  const int trouble = trouble_.load();
  if (trouble < 0) return std::nullopt;
  return static_cast<StoreTrouble>(trouble);
}

std::string DbState::trouble_text() const {
  const auto met = trouble();
  if (!met) return {};
  return (*met == StoreTrouble::Replaced ? "The history store was deleted or replaced while Quorvane ran: "
                                         : "The history store is damaged: ") +
         watched_path_.string() + ". Nothing more is saved until Quorvane is restarted.";
}

bool DbState::note_trouble(StoreTrouble trouble) {
  int none = -1;
  if (!trouble_.compare_exchange_strong(none, static_cast<int>(trouble))) return false;
  if (trouble == StoreTrouble::Replaced) {
    reopen_read_only(connection_, watched_path_);
    return trouble_unheard_ = true;
  }
  // A write that failed to be refused would still fail the next statement that meets the trouble.
  (void)connection_.refuse_writes();
  trouble_unheard_ = true;
  return true;
}

}  // namespace quorvane::persistence
