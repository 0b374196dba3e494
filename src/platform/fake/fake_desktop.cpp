#include "platform/fake/fake_desktop.h"

namespace quorvane::platform::fake {

void FakeWorkspace::set_frontmost(std::optional<RunningApplication> app) {
  std::lock_guard lock(mutex_);
  frontmost_ = std::move(app);
}

std::vector<std::int32_t> FakeWorkspace::activated() const {
  std::lock_guard lock(mutex_);
  return activated_;
}

std::vector<std::string> FakeWorkspace::opened_urls() const {
  std::lock_guard lock(mutex_);
  return opened_urls_;
}

std::optional<RunningApplication> FakeWorkspace::frontmost_application() {
  std::lock_guard lock(mutex_);
  return frontmost_;
}

bool FakeWorkspace::activate(std::int32_t pid) {
  std::lock_guard lock(mutex_);
  activated_.push_back(pid);
  return true;
}

bool FakeWorkspace::open_url(std::string_view url) {
  std::lock_guard lock(mutex_);
  opened_urls_.emplace_back(url);
  return true;
}

}  // namespace quorvane::platform::fake
