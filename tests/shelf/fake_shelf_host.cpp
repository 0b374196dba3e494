#include "fake_shelf_host.h"

#include <algorithm>

namespace quorvane::shelf::testing {

void FakeShelfHost::advance(std::chrono::milliseconds step) {
  const Clock::time_point until = now_ + step;
  while (!delayed_.empty() && delayed_.begin()->first <= until) {
    auto due = delayed_.extract(delayed_.begin());
    now_ = due.key();
    due.mapped()();
    run_posted();
  }
  now_ = until;
  run_posted();
}

void FakeShelfHost::run_posted() {
  while (!posted_.empty()) {
    auto task = std::move(posted_.front());
    posted_.pop_front();
    task();
  }
}

std::size_t FakeShelfHost::count(const std::string& call) const {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

std::vector<std::string> FakeShelfHost::event_names() const {
  std::vector<std::string> names;
  for (const auto& [name, payload] : events) names.push_back(name);
  return names;
}

Result<void> FakeShelfHost::record(const std::string& call) {
  if (!window_exists) return fail(AppError::internal("main window missing"));
  calls.push_back(call);
  return {};
}

Result<bool> FakeShelfHost::shelf_visible() {
  if (!window_exists || visibility_fails) return fail(AppError::internal("no answer"));
  return visible;
}

Result<bool> FakeShelfHost::window_focused(std::string_view label) { return focused.contains(std::string(label)); }

Result<void> FakeShelfHost::show_shelf() {
  auto done = record("show");
  if (done) visible = true;
  return done;
}

Result<void> FakeShelfHost::focus_shelf() {
  auto done = record("focus");
  if (done) focused.insert("main");
  return done;
}

Result<void> FakeShelfHost::hide_shelf() {
  auto done = record("hide");
  if (done) {
    visible = false;
    focused.erase("main");
  }
  return done;
}

Result<void> FakeShelfHost::set_shelf_shadow(bool) {
  if (!window_exists) return fail(AppError::internal("main window missing"));
  return {};
}

Result<void> FakeShelfHost::clear_shelf_background() { return set_shelf_shadow(false); }

bool FakeShelfHost::frame_shelf(const ShelfFrame& frame) {
  if (!window_exists) return false;
  const auto position = fake_screens.desktop_position(frame.frame);
  // The panel as its bounding box.
  int left = 1 << 30;
  int right = 0;
  int bottom = 0;
  for (const WindowRect& rect : frame.panel) {
    left = std::min(left, rect.x);
    right = std::max(right, rect.x + rect.width);
    bottom = std::max(bottom, rect.y + rect.height);
  }
  calls.push_back("frame " + std::to_string(position.x) + "," + std::to_string(position.y) + " " +
                  std::to_string(static_cast<int>(frame.frame.width)) + "x" +
                  std::to_string(static_cast<int>(frame.frame.height)) + " panel " + std::to_string(left) + ".." +
                  std::to_string(right) + " x 0.." + std::to_string(bottom));
  return true;
}

void FakeShelfHost::run_after(std::chrono::milliseconds delay, std::function<void()> task) {
  delayed_.emplace(now_ + delay, std::move(task));
}

void FakeShelfHost::sleep_for(std::chrono::milliseconds duration) {
  sleeps.push_back(duration);
  now_ += duration;
}

void FakeShelfHost::emit(std::string_view event, const nlohmann::ordered_json& payload) {
  events.emplace_back(std::string(event), payload.dump());
}

}  // namespace quorvane::shelf::testing
