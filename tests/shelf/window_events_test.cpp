// The window manager's close, the loss of focus and the global shortcut, over a recording host.
#include "shelf/window_events.h"

#include <gtest/gtest.h>

#include "fake_shelf_host.h"
#include "shelf/shelf_shortcut.h"
#include "shelf/shelf_state.h"
#include "shelf/shelf_window.h"

namespace quorvane::shelf {
namespace {

using namespace std::chrono_literals;
using testing::FakeShelfHost;
using Names = std::vector<std::string>;

// Gives each test a fresh recording host whose clock it moves by hand: advance() runs what has
// fallen due, so the delays below are checked without real waiting.
class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The generation and the closing flag are process-wide; without this reset a test would start
    // from what the one before it left.
    SHELF_GENERATION.store(0);
    SHELF_CLOSING.store(false);
    host_->fake_screens.set_screens({{{0, 0, 1440, 900}, {0, 0, 1440, 900}, 0, 0}});
  }
  // Tasks still waiting hold the host; letting them run breaks that cycle.
  void TearDown() override { host_->advance(10s); }

  std::shared_ptr<FakeShelfHost> host_ = std::make_shared<FakeShelfHost>();
};

TEST_F(WindowEventsTest, CloseRequestPlaysTheNormalClose) {
  ASSERT_TRUE(open_shelf(host_, false, "shortcut"));
  shelf_close_requested(host_);
  EXPECT_EQ(host_->event_names().back(), "shelf-close");
  // The event goes out at once, but the window is expected to be hidden only when the close has
  // played, here by 190 ms.
  host_->advance(190ms);
  EXPECT_FALSE(host_->visible);
}

TEST_F(WindowEventsTest, FocusLossClosesUnlessOneOfOurWindowsHasTheFocus) {
  struct Case {
    const char* name;
    bool onboarding_complete;
    bool unreadable_settings;
    std::vector<std::string> focused_after;
    bool closes;
    bool reopened = false;
  };
  const Case cases[] = {
      {"another application took the focus", true, false, {}, true},
      {"the settings window took it", true, false, {"settings"}, false},
      {"the shelf got it back within 90 ms", true, false, {"main"}, false},
      {"onboarding not complete", false, false, {}, false},
      {"settings unreadable", true, true, {}, false},
      {"opened again before the window manager gave it the focus", true, false, {}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a host of its own. TearDown drains the old one while host_ still points to
    // it, and SetUp follows the swap because it puts the screen on the new host.
    TearDown();
    host_ = std::make_shared<FakeShelfHost>();
    SetUp();
    auto settings = FakeShelfHost::default_settings();
    settings.onboarding_complete = c.onboarding_complete;
    host_->settings = settings;
    ASSERT_TRUE(open_shelf(host_, false, "shortcut"));
    // Set after opening, so that the opening reads good settings and just the handling of the
    // focus loss meets the error.
    if (c.unreadable_settings) host_->settings = fail(AppError::lock_poisoned());
    host_->focused.clear();
    shelf_focus_lost(host_);
    if (c.reopened) {
      ASSERT_TRUE(open_shelf(host_, false, "shortcut"));
    }
    // Focus is judged 90 ms after the loss, not at the loss: at 89 ms nothing has closed, and the
    // windows named here for the last millisecond still decide. With "main" put back at 89 ms, the
    // last event is still shelf-open at 90.
    host_->advance(89ms);
    EXPECT_EQ(host_->event_names().back(), "shelf-open");
    host_->focused = {c.focused_after.begin(), c.focused_after.end()};
    host_->advance(1ms);
    EXPECT_EQ(host_->event_names().back() == "shelf-close", c.closes);
  }
}

TEST_F(WindowEventsTest, ShortcutPressesToggleAndReleasesDoNothing) {
  platform::fake::FakeHotKeys hot_keys;
  ASSERT_TRUE(register_shelf_shortcut(hot_keys, host_));
  ASSERT_TRUE(hot_keys.registered());
  EXPECT_EQ(hot_keys.registered()->text(), "Alt+Shift+V");

  // Events arrive on the service's thread and act on the main thread.
  hot_keys.send(platform::HotKeyState::Pressed);
  // The press is only posted so far; run_posted() plays the main thread.
  EXPECT_TRUE(host_->events.empty());
  host_->run_posted();
  hot_keys.send(platform::HotKeyState::Released);
  host_->run_posted();
  // Exactly one geometry and one open event: the release in between added none.
  EXPECT_EQ(host_->event_names(), (Names{"shelf-geometry", "shelf-open"}));
  EXPECT_TRUE(host_->events.back().second.starts_with(R"({"source":"shortcut","geometry":{)"));
  hot_keys.send(platform::HotKeyState::Pressed);
  host_->run_posted();
  EXPECT_EQ(host_->event_names().back(), "shelf-close");

  host_->window_exists = false;
  const auto before = host_->events.size();
  // Called directly with no window left, a press must record nothing.
  shortcut_handler(host_, platform::HotKeyState::Pressed);
  EXPECT_EQ(host_->events.size(), before);
}

TEST_F(WindowEventsTest, ATakenShortcutIsAnError) {
  platform::fake::FakeHotKeys hot_keys;
  hot_keys.set_taken(true);
  auto registered = register_shelf_shortcut(hot_keys, host_);
  ASSERT_FALSE(registered);
  EXPECT_EQ(registered.error().message(), "Alt+Shift+V is taken by another program");
}

}  // namespace
}  // namespace quorvane::shelf
