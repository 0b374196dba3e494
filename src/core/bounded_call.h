#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// Calls that may never return, such as a look at a file on a dead network mount or a hung FUSE server: the kernel
// lets no one cancel them, so the caller waits for a while and then goes on without the answer.

namespace quorvane {

// How long a call on a copied path is waited for.
inline constexpr std::chrono::milliseconds kFileSystemTimeLimit{2500};
// Calls given up and still running, at most; beyond it every new call is given up at once.
inline constexpr std::size_t kMaxHungCalls = 32;

// Runs `work` on a thread of its own (named "quorvane-fs", small stack) and waits at most `limit`. True when it
// returned in time (or threw); false when the limit passed first, when a call of the same `key` (the path it looks
// at) was given up earlier and is still running, when kMaxHungCalls calls are, or when no thread can start. A call
// given up runs on to its end on its own thread; `work` must own everything it uses.
bool run_within(const std::string& key, std::chrono::milliseconds limit, std::function<void()> work);

// The result of `work()` under run_within; nothing when it was given up or threw.
template <class T, class Work>
std::optional<T> call_within(const std::string& key, std::chrono::milliseconds limit, Work work) {
  auto slot = std::make_shared<std::optional<T>>();
  // The slot is read only once the worker has reported its end under run_within's lock.
  const bool answered = run_within(key, limit, [slot, work = std::move(work)]() mutable { slot->emplace(work()); });
  if (!answered) return std::nullopt;
  return std::move(*slot);
}

// The number of calls given up and still running (for tests and the log).
std::size_t hung_call_count();

}  // namespace quorvane
