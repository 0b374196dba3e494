// The displays, the pointer and global shortcuts against a private Xvfb server (one 1280 x 800 monitor).
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "platform/x11/x11_hot_keys.h"
#include "platform/x11/x11_screens.h"
#include "x11_fixture.h"

namespace quorvane::platform::testing {
namespace {

using namespace std::chrono_literals;

class ScreensTest : public X11Test {
 protected:
  void TearDown() override {
    (void)run_capture({"xprop", "-root", "-remove", "_NET_WORKAREA"});
    X11Test::TearDown();
  }
};

TEST_F(ScreensTest, OneMonitorInPointsWithTheWorkAreaAsVisibleFrame) {
  require("xprop");
  require("xdotool");
  if (IsSkipped()) return;
  auto opened = x11::X11Screens::open();
  ASSERT_TRUE(opened) << opened.error().display();
  auto& screens = **opened;
  const ScreenInfo whole{{0, 0, 1280, 800}, {0, 0, 1280, 800}, 0, 0};
  EXPECT_EQ(screens.screens(), std::vector<ScreenInfo>{whole});
  EXPECT_EQ(screens.main_screen(), whole);

  // A 30-pixel panel at the top and a 40-pixel one at the bottom: the visible frame leaves both out, counted
  // from the bottom-left corner.
  std::promise<bool> woke;
  std::thread watcher([&] { woke.set_value(screens.wait_for_change(5s)); });
  std::this_thread::sleep_for(100ms);
  ASSERT_EQ(run_capture({"xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", "0,30,1280,730"})
                .exit_status,
            0);
  auto answer = woke.get_future();
  EXPECT_EQ(answer.wait_for(3s), std::future_status::ready);
  watcher.join();
  EXPECT_TRUE(answer.get());
  EXPECT_EQ(screens.screens().front().visible_frame, (ScreenRect{0, 40, 1280, 730}));

  // An unrelated root property does not count as a change.
  EXPECT_FALSE(screens.wait_for_change(50ms));

  ASSERT_EQ(run_capture({"xdotool", "mousemove", "100", "200"}).exit_status, 0);
  EXPECT_EQ(screens.mouse_location(), (ScreenPoint{100, 600}));
  EXPECT_EQ(screens.desktop_position({170, 120, 1100, 680}), (DesktopPosition{170, 0}));
}

TEST_F(ScreensTest, OnAScaledDesktopAPointIsAsManyPixelsAsTheWindowsUse) {
  require("xprop");
  require("xdotool");
  if (IsSkipped()) return;
  auto opened = x11::X11Screens::open();
  ASSERT_TRUE(opened) << opened.error().display();
  auto& screens = **opened;
  screens.set_pixels_per_point(2);
  ASSERT_EQ(run_capture({"xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", "0,30,1280,730"})
                .exit_status,
            0);
  const ScreenInfo half{{0, 0, 640, 400}, {0, 20, 640, 365}, 0, 0};
  EXPECT_EQ(screens.screens(), std::vector<ScreenInfo>{half});
  EXPECT_EQ(screens.main_screen(), half);
  ASSERT_EQ(run_capture({"xdotool", "mousemove", "100", "200"}).exit_status, 0);
  EXPECT_EQ(screens.mouse_location(), (ScreenPoint{50, 300}));
  // A window 550 points wide centred at the top: the window shell places it in the same units.
  EXPECT_EQ(screens.desktop_position({45, 60, 550, 340}), (DesktopPosition{45, 0}));
}

TEST_F(ScreensTest, HotKeyPressedOnceWhateverTheLocksAndRefusedWhenTaken) {
  require("xdotool");
  if (IsSkipped()) return;
  auto opened = x11::X11HotKeys::open();
  ASSERT_TRUE(opened) << opened.error().display();
  std::mutex mutex;
  std::vector<HotKeyState> seen;
  const HotKey key{.control = false, .alt = true, .shift = true, .letter = 'V'};
  ASSERT_TRUE((*opened)->register_hot_key(key, [&](HotKeyState state) {
    std::lock_guard lock(mutex);
    seen.push_back(state);
  }));
  auto wait_for = [&](std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (seen.size() >= count || std::chrono::steady_clock::now() > deadline) return seen;
      }
      std::this_thread::sleep_for(10ms);
    }
  };
  using States = std::vector<HotKeyState>;
  const States pair{HotKeyState::Pressed, HotKeyState::Released};

  ASSERT_EQ(run_capture({"xdotool", "key", "alt+shift+v"}).exit_status, 0);
  EXPECT_EQ(wait_for(2), pair);

  // With Caps Lock and then Num Lock on as well.
  for (const char* lock : {"Caps_Lock", "Num_Lock"}) {
    SCOPED_TRACE(lock);
    ASSERT_EQ(run_capture({"xdotool", "key", lock}).exit_status, 0);
    const std::size_t before = wait_for(0).size();
    ASSERT_EQ(run_capture({"xdotool", "key", "alt+shift+v"}).exit_status, 0);
    const auto now = wait_for(before + 2);
    EXPECT_EQ(States(now.begin() + static_cast<long>(before), now.end()), pair);
  }
  (void)run_capture({"xdotool", "key", "Caps_Lock", "Num_Lock"});

  // Held for a second, with the keyboard repeating: one press.
  const std::size_t before = wait_for(0).size();
  ASSERT_EQ(run_capture({"xdotool", "keydown", "alt+shift+v"}).exit_status, 0);
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(run_capture({"xdotool", "keyup", "v", "keyup", "shift", "keyup", "alt"}).exit_status, 0);
  const auto held = wait_for(before + 2);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(States(held.begin() + static_cast<long>(before), held.end()), pair);
  EXPECT_EQ(wait_for(0).size(), before + 2);

  // Another program's connection already holds the combination.
  auto second = x11::X11HotKeys::open();
  ASSERT_TRUE(second);
  auto refused = (*second)->register_hot_key(key, [](HotKeyState) {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "Alt+Shift+V is already taken by another program");
}

}  // namespace
}  // namespace quorvane::platform::testing
