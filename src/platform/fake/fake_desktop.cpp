#include "platform/fake/fake_desktop.h"

#include <algorithm>
#include <cmath>

namespace quorvane::platform::fake {

void FakeWorkspace::set_frontmost(std::optional<RunningApplication> app) {
  std::lock_guard lock(mutex_);
  frontmost_ = std::move(app);
}

void FakeWorkspace::set_front_window(std::optional<FrontWindow> window) {
  std::lock_guard lock(mutex_);
  front_window_ = window;
}

void FakeWorkspace::set_windows(std::vector<FrontWindow> windows) {
  std::lock_guard lock(mutex_);
  windows_ = std::move(windows);
}

void FakeWorkspace::set_slow_to_bring_forward(bool slow) {
  std::lock_guard lock(mutex_);
  slow_to_bring_forward_ = slow;
}

std::vector<FrontWindow> FakeWorkspace::activated_windows() const {
  std::lock_guard lock(mutex_);
  return activated_windows_;
}

std::optional<FrontWindow> FakeWorkspace::front_window() {
  std::lock_guard lock(mutex_);
  return front_window_;
}

bool FakeWorkspace::activate_window(const FrontWindow& front) {
  std::lock_guard lock(mutex_);
  if (std::find(windows_.begin(), windows_.end(), front) == windows_.end()) return false;
  activated_windows_.push_back(front);
  if (!slow_to_bring_forward_) front_window_ = front;
  return true;
}

std::optional<RunningApplication> FakeWorkspace::frontmost_application() {
  std::lock_guard lock(mutex_);
  return frontmost_;
}

void FakeHotKeys::send(HotKeyState state) {
  if (handler_) handler_(state);
}

Result<void> FakeHotKeys::register_hot_key(const HotKey& key, Handler handler) {
  if (taken_) return fail(AppError::internal(key.text() + " is taken by another program"));
  registered_ = key;
  handler_ = std::move(handler);
  return {};
}

void FakeScreens::set_screens(std::vector<ScreenInfo> screens) {
  {
    std::lock_guard lock(mutex_);
    screens_ = std::move(screens);
    ++changes_;
  }
  changed_.notify_all();
}

void FakeScreens::set_mouse_location(ScreenPoint point) {
  std::lock_guard lock(mutex_);
  mouse_ = point;
}

std::vector<ScreenInfo> FakeScreens::screens() {
  std::lock_guard lock(mutex_);
  return screens_;
}

std::optional<ScreenInfo> FakeScreens::main_screen() {
  std::lock_guard lock(mutex_);
  if (screens_.empty()) return std::nullopt;
  return screens_.front();
}

ScreenPoint FakeScreens::mouse_location() {
  std::lock_guard lock(mutex_);
  return mouse_;
}

DesktopPosition FakeScreens::desktop_position(const ScreenRect& frame) {
  std::lock_guard lock(mutex_);
  const double primary_top = screens_.empty() ? 0 : screens_.front().frame.top();
  return {static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(primary_top - frame.top()))};
}

bool FakeScreens::wait_for_change(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const std::uint64_t seen = changes_;
  return changed_.wait_for(lock, timeout, [&] { return changes_ != seen; });
}

}  // namespace quorvane::platform::fake
