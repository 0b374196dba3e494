#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/result.h"

namespace quorvane::platform::shared {

// Work that any thread hands to one service thread. The service thread waits on wake_fd() (beside whatever else
// it serves) and runs what pop() gives it; a caller waits for its result with a time-out.
class TaskQueue {
 public:
  struct Task {
    std::function<void()> run;
    std::atomic<bool> abandoned{false};  // the caller stopped waiting: not worth running any more
  };

  static Result<std::unique_ptr<TaskQueue>> create();
  ~TaskQueue();
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;

  // Runs `fn` on the service thread and waits up to `wait` for its result. nullopt when it did not come in time
  // (the task is then dropped unless it has started) or the queue is stopped.
  template <class F>
  auto call(F fn, std::chrono::steady_clock::duration wait) -> std::optional<std::invoke_result_t<F&>>;

  // Refuses further tasks and wakes the service thread.
  void stop();

  // Service thread: whether stop() was called; the next task whose caller still waits (nullptr: none).
  bool stopped();
  std::shared_ptr<Task> pop();
  // Readable while a wake-up is pending; the service thread clears it with clear_wake() once it saw it.
  int wake_fd() const { return wake_fd_; }
  void clear_wake();

 private:
  explicit TaskQueue(int wake_fd) : wake_fd_(wake_fd) {}
  bool push(std::shared_ptr<Task> task);
  void wake();

  int wake_fd_;
  // Guards `tasks_` and `stopped_`; nothing runs while it is held.
  std::mutex mutex_;
  std::deque<std::shared_ptr<Task>> tasks_;
  bool stopped_ = false;
};

template <class F>
auto TaskQueue::call(F fn, std::chrono::steady_clock::duration wait) -> std::optional<std::invoke_result_t<F&>> {
  using R = std::invoke_result_t<F&>;
  struct State {
    std::mutex mutex;  // guards `result`
    std::condition_variable done_cv;
    std::optional<R> result;
  };
  auto state = std::make_shared<State>();
  auto task = std::make_shared<Task>();
  task->run = [state, fn = std::move(fn)]() mutable {
    R result = fn();
    std::lock_guard lock(state->mutex);
    state->result.emplace(std::move(result));
    state->done_cv.notify_all();
  };
  if (!push(task)) return std::nullopt;
  std::unique_lock lock(state->mutex);
  if (!state->done_cv.wait_for(lock, wait, [&] { return state->result.has_value(); })) {
    task->abandoned = true;
    return std::nullopt;
  }
  return std::move(state->result);
}

}  // namespace quorvane::platform::shared
