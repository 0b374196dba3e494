// Opening and closing the shelf over a recording host: generations, the open delay, the remembered front
// window, the frame and the keep-open zone.
#include "shelf/shelf_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_shelf_host.h"
#include "shelf/panel_outline.h"
#include "shelf/previous_app.h"
#include "shelf/screen_zone.h"
#include "shelf/shelf_state.h"

namespace quorvane::shelf {
namespace {

using namespace std::chrono_literals;
using testing::FakeShelfHost;
using Names = std::vector<std::string>;

// One 1440 x 900 display with a 24-point top panel.
const platform::ScreenInfo kScreen{{0, 0, 1440, 900}, {0, 0, 1440, 876}, 0, 0};

// Drives the open, close and toggle functions against a fake host that records calls, events,
// sleeps and repaints, with time moved by hand through `advance`. The code under test keeps its
// state in process-wide atomics, while GoogleTest builds a new fixture, and so a new host, for
// each test.
class ShelfWindowTest : public ::testing::Test {
 protected:
  // The globals outlive a test, so each one goes back to its idle value here. Without that, the
  // absolute generation numbers and the remembered window checked below would depend on which
  // tests ran before. The pointer starts inside `kScreen`, which makes it the screen the shelf
  // opens on.
  void SetUp() override {
    SHELF_GENERATION.store(0);
    SHELF_CLOSING.store(false);
    PREVIOUS_APP_PID.store(-1);
    PREVIOUS_APP_WINDOW.store(0);
    KEEP_OPEN_ZONE.store(std::nullopt);
    host_->fake_screens.set_screens({kScreen});
    host_->fake_screens.set_mouse_location({700, 500});
  }

  // Starts again from the default settings, so it drops any other setting a test has changed on
  // the host before.
  void set_open_delay(std::int64_t ms) {
    auto settings = FakeShelfHost::default_settings();
    settings.open_delay = ms;
    host_->settings = settings;
  }

  std::shared_ptr<FakeShelfHost> host_ = std::make_shared<FakeShelfHost>();
};

// The calls and events are compared as whole lists, so their order is pinned too: the window gets
// its frame before it is shown, is shown before it takes the focus, and the geometry is announced
// before the opening.
TEST_F(ShelfWindowTest, OpeningFramesShowsFocusesAndAnnounces) {
  ASSERT_TRUE(open_shelf(host_, true, "shortcut"));
  // The window is centred: (1440 - 1100) / 2 = 170. The panel range is relative to the window and
  // includes the ears, 10 points on each side of the 1000-point panel at 50..1050.
  EXPECT_EQ(host_->calls, (Names{"frame 170,0 1100x680 panel 40..1060 x 0..560", "show", "focus"}));
  EXPECT_EQ(host_->event_names(), (Names{"shelf-geometry", "shelf-open"}));
  const std::string geometry =
      R"({"x":170.0,"y":0.0,"screen_width":1440.0,"screen_height":900.0,"notch_width":0.0,"top_inset":24.0,)"
      R"("has_notch":false})";
  // Compared as text, so key order and number format count as well. `top_inset` is 900 - 876 = 24,
  // yet the window's y is 0: it overlaps the top panel instead of starting below it.
  EXPECT_EQ(host_->events[0].second, geometry);
  EXPECT_EQ(host_->events[1].second, R"({"source":"shortcut","geometry":)" + geometry + "}");
  // The panel's 1000 x 560 points at the window's top centre, 18 points wider on three sides and 1 above.
  EXPECT_EQ(KEEP_OPEN_ZONE.load(), (ZoneBounds{202, 322, 1238, 901}));
  EXPECT_EQ(SHELF_GENERATION.load(), 1u);
}

// Screens and the zone are measured upward from the primary screen's bottom edge, window frames
// downward from its top edge. The cases check that both stay right on a screen whose top is not at
// 900.
TEST_F(ShelfWindowTest, TheWindowHangsFromTheTopEdgeOfTheScreenUnderThePointer) {
  // A second display beside the primary one with its top 100 points lower, and one placed above it.
  const platform::ScreenInfo lower{{1440, -300, 1920, 1100}, {1440, -300, 1920, 1076}, 0, 0};
  const platform::ScreenInfo above{{0, 900, 1440, 900}, {0, 900, 1440, 876}, 0, 0};
  struct Case {
    const char* name;
    platform::ScreenInfo second;
    platform::ScreenPoint pointer;
    const char* frame;
    double geometry_y;
    ZoneBounds keep_open;
  };
  // For the lower screen the top is -300 + 1100 = 800, so the frame's y is 900 - 800 = 100 and its
  // x is 1440 + (1920 - 1100) / 2 = 1850. The zone reaches from 800 - 560 - 18 = 222 up to 801.
  // For the upper screen the top is 1800, which gives a frame y of -900.
  const Case cases[] = {
      {"lower screen",
       lower,
       {2000, 0},
       "frame 1850,100 1100x680 panel 40..1060 x 0..560",
       100,
       ZoneBounds{1882, 222, 2918, 801}},
      // Its top lies above the primary screen's: the geometry's y is 0, yet the window hangs from its own top.
      {"screen above the primary",
       above,
       {700, 1300},
       "frame 170,-900 1100x680 panel 40..1060 x 0..560",
       0,
       ZoneBounds{202, 1222, 1238, 1801}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_->fake_screens.set_screens({kScreen, c.second});
    host_->fake_screens.set_mouse_location(c.pointer);
    host_->calls.clear();
    EXPECT_EQ(prepare_shelf_window(host_).y, c.geometry_y);
    EXPECT_EQ(host_->calls, Names{c.frame});
    EXPECT_EQ(KEEP_OPEN_ZONE.load(), c.keep_open);
  }
}

// Three panel heights are possible: 560 normally, 480 in compact mode and 408 during onboarding.
// Onboarding wins over compact mode, as the third case has both. The window itself keeps its 1100
// x 680 size throughout.
TEST_F(ShelfWindowTest, ThePanelClipFollowsCompactModeAndOnboarding) {
  struct Case {
    bool onboarding_complete;
    bool compact;
    bool unreadable;
    const char* frame;
  };
  const Case cases[] = {
      {true, false, false, "frame 170,0 1100x680 panel 40..1060 x 0..560"},
      {true, true, false, "frame 170,0 1100x680 panel 40..1060 x 0..480"},
      {false, true, false, "frame 170,0 1100x680 panel 40..1060 x 0..408"},
      {true, true, true, "frame 170,0 1100x680 panel 40..1060 x 0..560"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    auto settings = FakeShelfHost::default_settings();
    settings.onboarding_complete = c.onboarding_complete;
    settings.compact_mode = c.compact;
    host_->settings = settings;
    // Replaces the settings just stored, so this case's flags no longer matter. Preparing the
    // window then falls back to the full 560-point panel, whereas `open_shelf` reports the same
    // error to its caller.
    if (c.unreadable) host_->settings = fail(AppError::lock_poisoned());
    host_->calls.clear();
    prepare_shelf_window(host_);
    EXPECT_EQ(host_->calls, Names{c.frame});
  }
}

// The close is announced at once and the window stays up for the page to animate; 189 ms and 1 ms
// step exactly onto the deadline.
TEST_F(ShelfWindowTest, CloseHidesAfter190MillisecondsOfTheSameGeneration) {
  ASSERT_TRUE(open_shelf(host_, true, "shortcut"));
  close_shelf(host_);
  EXPECT_TRUE(SHELF_CLOSING.load());
  EXPECT_EQ(host_->events.back(), (std::pair<std::string, std::string>{"shelf-close", "null"}));
  host_->advance(189ms);
  EXPECT_TRUE(host_->visible);
  host_->advance(1ms);
  EXPECT_FALSE(host_->visible);
  EXPECT_FALSE(SHELF_CLOSING.load());
  EXPECT_EQ(host_->count("hide"), 1u);
}

// The third toggle finds the window still visible, so the closing flag is what makes it open
// instead of close again. The opening starts a new generation, and the hide scheduled for the old
// one finds a mismatch and leaves the window alone.
TEST_F(ShelfWindowTest, ToggleDuringClosingReopensAndTheStaleHideDoesNothing) {
  set_open_delay(500);
  ASSERT_TRUE(toggle_shelf(host_));
  EXPECT_EQ(host_->sleeps, std::vector<std::chrono::milliseconds>{500ms});
  ASSERT_TRUE(toggle_shelf(host_));
  EXPECT_TRUE(SHELF_CLOSING.load());
  EXPECT_EQ(host_->repaints, std::vector<std::chrono::milliseconds>{160ms});
  host_->advance(100ms);
  ASSERT_TRUE(toggle_shelf(host_));
  EXPECT_FALSE(SHELF_CLOSING.load());
  // The picture the close threw away comes back with the reopening, not 60 ms later.
  EXPECT_EQ(host_->repaints, (std::vector<std::chrono::milliseconds>{160ms, 0ms}));
  // 600 ms have now passed since the close, well beyond the 190 ms at which its hide was due.
  host_->advance(500ms);
  EXPECT_TRUE(host_->visible);
  EXPECT_EQ(host_->count("hide"), 0u);
  EXPECT_EQ(host_->event_names(),
            (Names{"shelf-geometry", "shelf-open", "shelf-close", "shelf-geometry", "shelf-open"}));
  // The reopening of a visible shelf has no delay.
  EXPECT_EQ(host_->sleeps.size(), 1u);
}

// Closing does not start a new generation, so the second close leaves the first one's hide valid.
// They fall due at 190 ms and 50 + 190 = 240 ms, and the later one still calls hide on a window
// that is already hidden.
TEST_F(ShelfWindowTest, TwoClosesGiveTwoHides) {
  ASSERT_TRUE(open_shelf(host_, false, "hover"));
  close_shelf(host_);
  host_->advance(50ms);
  close_shelf(host_);
  EXPECT_EQ(host_->event_names(), (Names{"shelf-geometry", "shelf-open", "shelf-close", "shelf-close"}));
  host_->advance(300ms);
  EXPECT_EQ(host_->count("hide"), 2u);
  EXPECT_FALSE(SHELF_CLOSING.load());
}

TEST_F(ShelfWindowTest, ClosingAHiddenOrMissingShelfDoesNothing) {
  close_shelf(host_);
  host_->window_exists = false;
  close_shelf(host_);
  host_->advance(300ms);
  EXPECT_TRUE(host_->events.empty());
  EXPECT_TRUE(host_->calls.empty());
  EXPECT_FALSE(SHELF_CLOSING.load());
}

// The delay depends on the flag, not on the source name: the hover case also passes "shortcut" and
// still does not sleep.
TEST_F(ShelfWindowTest, OpenDelayOnlyForAShortcutOpeningFromHidden) {
  struct Case {
    const char* name;
    bool allow_delay;
    bool visible;
    std::int64_t delay;
    std::vector<std::chrono::milliseconds> sleeps;
  };
  const Case cases[] = {
      {"shortcut from hidden", true, false, 500, {500ms}},
      {"hover", false, false, 500, {}},
      {"already visible", true, true, 500, {}},
      {"no delay set", true, false, 0, {}},
      {"the longest delay", true, false, 2000, {2000ms}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_open_delay(c.delay);
    // Set by hand for each case, because the previous opening left the window visible.
    host_->visible = c.visible;
    host_->sleeps.clear();
    ASSERT_TRUE(open_shelf(host_, c.allow_delay, "shortcut"));
    EXPECT_EQ(host_->sleeps, c.sleeps);
  }
}

// What is remembered changes when a hidden shelf opens and some window is active; otherwise the
// earlier process and window are kept.
TEST_F(ShelfWindowTest, TheFrontWindowIsRememberedWhenOpeningFromHidden) {
  host_->fake_workspace.set_front_window(platform::FrontWindow{4242, 0x1e00007});
  ASSERT_TRUE(open_shelf(host_, true, "shortcut"));
  EXPECT_EQ(previous_front_window(), (platform::FrontWindow{4242, 0x1e00007}));

  // Opening the visible shelf again keeps what was remembered; so does an opening with no active window.
  host_->fake_workspace.set_front_window(platform::FrontWindow{::getpid(), 0x3a00003});
  ASSERT_TRUE(open_shelf(host_, true, "shortcut"));
  EXPECT_EQ(PREVIOUS_APP_PID.load(), 4242);
  host_->visible = false;
  host_->fake_workspace.set_front_window(std::nullopt);
  ASSERT_TRUE(open_shelf(host_, true, "shortcut"));
  EXPECT_EQ(previous_front_window(), (platform::FrontWindow{4242, 0x1e00007}));

  // This program's own window in front counts like any other.
  host_->visible = false;
  host_->fake_workspace.set_front_window(platform::FrontWindow{::getpid(), 0x3a00003});
  ASSERT_TRUE(open_shelf(host_, true, "shortcut"));
  EXPECT_EQ(previous_front_window(), (platform::FrontWindow{::getpid(), 0x3a00003}));
}

// An opening takes its new generation and clears the closing flag before it reads the settings, so
// both changes remain even though it fails. The two openings bring the generation to 2; the close
// between them adds nothing.
TEST_F(ShelfWindowTest, ASettingsErrorFailsTheOpeningAfterTheNewGeneration) {
  ASSERT_TRUE(open_shelf(host_, true, "shortcut"));
  close_shelf(host_);
  host_->settings = fail(AppError::lock_poisoned());
  auto opened = open_shelf(host_, true, "shortcut");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().display(), "internal error: database lock poisoned");
  EXPECT_EQ(SHELF_GENERATION.load(), 2u);
  EXPECT_FALSE(SHELF_CLOSING.load());
  // The close's hide is stale now: the shelf stays up.
  host_->advance(300ms);
  EXPECT_EQ(host_->count("hide"), 0u);
}

// Screens are not asked off the main thread: the caller gets the default geometry immediately, and
// the frame call waits in the host's queue until `run_posted`.
TEST_F(ShelfWindowTest, OffTheMainThreadTheGeometryIsTheDefaultAndTheFrameIsPosted) {
  host_->main_thread = false;
  EXPECT_EQ(prepare_shelf_window(host_), kDefaultShelfGeometry);
  EXPECT_TRUE(host_->calls.empty());
  EXPECT_EQ(host_->pending_posts(), 1u);
  host_->run_posted();
  // The default geometry hangs 24 points below the primary screen's top edge.
  EXPECT_EQ(host_->calls, Names{"frame 170,24 1100x680 panel 40..1060 x 0..560"});
}

// A failed visibility query counts as hidden, so the toggle opens the shelf rather than returning
// an error.
TEST_F(ShelfWindowTest, ToggleOpensWhenTheVisibilityCannotBeAsked) {
  host_->visibility_fails = true;
  ASSERT_TRUE(toggle_shelf(host_));
  EXPECT_EQ(host_->event_names(), (Names{"shelf-geometry", "shelf-open"}));
}

}  // namespace
}  // namespace quorvane::shelf

namespace quorvane::shelf {
namespace {

// Rectangles are half-open: one with x 40 and width 1020 covers columns 40 to 1059, not 1060.
bool covers(const std::vector<WindowRect>& rects, int x, int y) {
  return std::any_of(rects.begin(), rects.end(), [&](const WindowRect& r) {
    return r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height;
  });
}

// The outline is in window coordinates, and the points come in mirrored pairs, x and 1099 - x. The
// same expectations hold at all three panel heights, so the ears depend on the top edge and the
// rounding on the bottom edge alone.
TEST(PanelOutline, PanelWithRoundedBottomCornersAndConcaveEars) {
  for (int height : {560, 480, 408}) {
    SCOPED_TRACE(height);
    const auto outline = panel_outline(1100, height);
    struct Point {
      int x;
      int y;
      // Expected coverage of the pixel. Neighbours on either side of the edge pin the curve: in
      // row 6 the left ear starts at column 48, and in the bottom row the rounding cuts columns 50
      // to 72.
      bool inside;
    };
    // The ears curve from the panel's top corners (full width at the top row) down to its sides: their outer
    // corners are outside, as is the square's corner next to the panel at the ear's last row.
    const Point points[] = {
        {50, 0, true},           {1049, height - 29, true},
        {40, 0, true},           {1059, 0, true},
        {39, 0, false},          {1060, 0, false},
        {36, 0, false},          {1063, 0, false},
        {48, 6, true},           {47, 6, false},
        {1051, 6, true},         {1052, 6, false},
        {49, 13, false},         {1050, 13, false},
        {36, 14, false},         {49, 100, false},
        {1050, 100, false},      {500, height, false},
        {50, height - 1, false}, {1049, height - 1, false},
        {72, height - 1, false}, {73, height - 1, true},
        {500, height - 1, true},
    };
    for (const auto& p : points) {
      SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
      EXPECT_EQ(covers(outline, p.x, p.y), p.inside);
    }
  }
}

}  // namespace
}  // namespace quorvane::shelf
