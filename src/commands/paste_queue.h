#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::commands {

// The ids still to paste one by one (managed state, empty at start). Safe from any thread.
class PasteQueue {
 public:
  // Drops whatever was queued and queues `ids` in their order.
  void replace(std::vector<std::string> ids) {
    std::lock_guard lock(mutex_);
    ids_.assign(std::make_move_iterator(ids.begin()), std::make_move_iterator(ids.end()));
  }
  // Takes the first queued id; nothing when the queue is empty.
  std::optional<std::string> take_first() {
    std::lock_guard lock(mutex_);
    if (ids_.empty()) return std::nullopt;
    std::string first = std::move(ids_.front());
    ids_.pop_front();
    return first;
  }

 private:
  std::mutex mutex_;  // guards `ids_`
  std::deque<std::string> ids_;
};

}  // namespace quorvane::commands
