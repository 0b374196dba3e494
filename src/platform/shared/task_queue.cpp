#include "platform/shared/task_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace quorvane::platform::shared {

Result<std::unique_ptr<TaskQueue>> TaskQueue::create() {
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return fail(AppError::internal("eventfd failed"));
  return std::unique_ptr<TaskQueue>(new TaskQueue(fd));
}

TaskQueue::~TaskQueue() { close(wake_fd_); }

bool TaskQueue::push(std::shared_ptr<Task> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    tasks_.push_back(std::move(task));
  }
  wake();
  return true;
}

void TaskQueue::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake();
}

bool TaskQueue::stopped() {
  std::lock_guard lock(mutex_);
  return stopped_;
}

std::shared_ptr<TaskQueue::Task> TaskQueue::pop() {
  std::lock_guard lock(mutex_);
  while (!tasks_.empty()) {
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    if (!task->abandoned) return task;
  }
  return nullptr;
}

void TaskQueue::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = write(wake_fd_, &one, sizeof one);
}

void TaskQueue::clear_wake() {
  std::uint64_t value = 0;
  [[maybe_unused]] auto n = read(wake_fd_, &value, sizeof value);
}

}  // namespace quorvane::platform::shared
