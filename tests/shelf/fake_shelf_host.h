#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_desktop.h"
#include "shelf/shelf_host.h"

namespace quorvane::shelf::testing {

// A shelf host on a virtual clock: window operations change a pretend window and are logged, posted tasks wait
// for the test to run them, delayed tasks run when the clock passes their time, sleeps only advance the clock.
class FakeShelfHost final : public ShelfHost {
 public:
  using Clock = std::chrono::steady_clock;

  bool window_exists = true;
  bool visible = false;
  bool visibility_fails = false;
  bool main_thread = true;
  std::set<std::string> focused;
  Result<persistence::AppSettings> settings = default_settings();
  platform::fake::FakeScreens fake_screens;
  platform::fake::FakeWorkspace fake_workspace;

  // Window operations in order: "show", "focus", "hide", "frame X,Y WxH panel LEFT..RIGHT x 0..BOTTOM".
  std::vector<std::string> calls;
  // Events as name and compact payload.
  std::vector<std::pair<std::string, std::string>> events;
  std::vector<std::chrono::milliseconds> sleeps;
  // The durations of repaint_shelf_from_nothing's calls.
  std::vector<std::chrono::milliseconds> repaints;

  static persistence::AppSettings default_settings() {
    persistence::AppSettings s;
    s.onboarding_complete = true;
    return s;
  }

  Clock::time_point now() const { return now_; }
  // Moves the clock on, running every delayed task that falls due (in time order) and then the posted tasks.
  void advance(std::chrono::milliseconds step);
  // Runs the posted tasks, including those they post.
  void run_posted();
  std::size_t pending_posts() const { return posted_.size(); }
  std::size_t count(const std::string& call) const;
  std::vector<std::string> event_names() const;

  bool has_shelf_window() override { return window_exists; }
  Result<bool> shelf_visible() override;
  Result<bool> window_focused(std::string_view label) override;
  Result<void> show_shelf() override;
  Result<void> focus_shelf() override;
  Result<void> hide_shelf() override;
  void repaint_shelf_from_nothing(std::chrono::milliseconds duration) override { repaints.push_back(duration); }
  Result<void> set_shelf_shadow(bool shadow) override;
  Result<void> clear_shelf_background() override;
  bool frame_shelf(const ShelfFrame& frame) override;
  bool on_main_thread() override { return main_thread; }
  void post_to_main(std::function<void()> task) override { posted_.push_back(std::move(task)); }
  void run_after(std::chrono::milliseconds delay, std::function<void()> task) override;
  void sleep_for(std::chrono::milliseconds duration) override;
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override;
  Result<persistence::AppSettings> load_settings() override { return settings; }
  platform::Screens* screens() override { return &fake_screens; }
  platform::Workspace* workspace() override { return &fake_workspace; }

 private:
  Result<void> record(const std::string& call);

  Clock::time_point now_{};
  std::deque<std::function<void()>> posted_;
  std::multimap<Clock::time_point, std::function<void()>> delayed_;
};

}  // namespace quorvane::shelf::testing
