// The notch hover state machine over pointer paths in time, on a virtual clock, with the real shelf control
// behind a recording host.
#include "shelf/notch_hover.h"

#include <gtest/gtest.h>

#include "fake_shelf_host.h"
#include "shelf/hover_state.h"
#include "shelf/screen_zone.h"
#include "shelf/shelf_state.h"
#include "shelf/shelf_window.h"

namespace quorvane::shelf {
namespace {

using namespace std::chrono_literals;
using platform::ScreenPoint;
using testing::FakeShelfHost;

// A notched 1512 x 982 display: hot zone 656..856 x 941..982. The shelf opened there spans 206..1306 x 302..982
// and its keep-open zone 238..1274 x 404..983.
const platform::ScreenInfo kNotched{{0, 0, 1512, 982}, {0, 0, 1512, 945}, 656, 656};
const platform::ScreenInfo kPlain{{0, 0, 1440, 900}, {0, 0, 1440, 876}, 0, 0};
constexpr ScreenPoint kOnNotch{756, 960};
constexpr ScreenPoint kOverPanel{756, 600};
constexpr ScreenPoint kAway{100, 100};

using Action = void (*)(const std::shared_ptr<FakeShelfHost>&);
void open_by_shortcut(const std::shared_ptr<FakeShelfHost>& host) { (void)toggle_shelf(host); }
void close_by_other_means(const std::shared_ptr<FakeShelfHost>& host) { close_shelf(host); }
void disable_hover(const std::shared_ptr<FakeShelfHost>&) { NOTCH_HOVER_ENABLED.store(false); }
void engage(const std::shared_ptr<FakeShelfHost>&) { HOVER_OPENED.store(false); }

struct Move {
  int at_ms;
  ScreenPoint pointer;
};
struct TimedAction {
  int at_ms;
  Action action;
};
struct Case {
  const char* name;
  std::vector<Move> path;
  std::vector<int> expected_opens;
  std::vector<int> expected_closes;
  std::uint64_t dwell_ms = 300;
  int until_ms = 4000;
  std::vector<TimedAction> actions = {};
  int poll_ms = 50;
  platform::ScreenInfo screen = kNotched;
};

class NotchHoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SHELF_GENERATION.store(0);
    SHELF_CLOSING.store(false);
    HOVER_OPENED.store(false);
    NOTCH_HOVER_ENABLED.store(true);
    NOTCH_HOVER_DWELL_MS.store(300);
    KEEP_OPEN_ZONE.store(std::nullopt);
    NOTCH_HOT_ZONE.store(std::nullopt);
  }

  // Polls every `poll_ms` up to `until_ms`, moving the pointer and running the actions due before each poll;
  // gives the times of "shelf-open" and "shelf-close".
  static std::pair<std::vector<int>, std::vector<int>> run(const Case& c) {
    auto host = std::make_shared<FakeShelfHost>();
    host->fake_screens.set_screens({c.screen});
    NOTCH_HOVER_DWELL_MS.store(c.dwell_ms);
    refresh_hot_zone(*host);
    const auto start = host->now();
    NotchHoverTracker tracker(host, start);
    std::vector<int> opens;
    std::vector<int> closes;
    std::size_t seen = 0;
    std::size_t next_action = 0;
    for (int t = c.poll_ms; t <= c.until_ms; t += c.poll_ms) {
      host->advance(std::chrono::milliseconds(c.poll_ms));
      for (const Move& move : c.path) {
        if (move.at_ms <= t) host->fake_screens.set_mouse_location(move.pointer);
      }
      while (next_action < c.actions.size() && c.actions[next_action].at_ms <= t) {
        c.actions[next_action++].action(host);
      }
      tracker.poll(start + std::chrono::milliseconds(t));
      host->run_posted();
      for (; seen < host->events.size(); ++seen) {
        if (host->events[seen].first == "shelf-open") opens.push_back(t);
        if (host->events[seen].first == "shelf-close") closes.push_back(t);
      }
    }
    return {opens, closes};
  }
};

TEST_F(NotchHoverTest, PointerPaths) {
  const Case cases[] = {
      {"rest on the notch for 300 ms", {{0, kOnNotch}}, {350}, {}},
      {"dwell of one second", {{0, kOnNotch}}, {1050}, {}, 1000},
      {"dwell of three seconds", {{0, kOnNotch}}, {3050}, {}, 3000},
      {"too short a rest, then back: the dwell starts anew", {{0, kOnNotch}, {260, kAway}, {400, kOnNotch}}, {700}, {}},
      {"over the panel it stays open", {{0, kOnNotch}, {400, kOverPanel}}, {350}, {}},
      {"away for 420 ms closes", {{0, kOnNotch}, {400, kAway}}, {350}, {850}},
      {"away for 400 ms and back stays; the leave timer starts from zero next time",
       {{0, kOnNotch}, {400, kAway}, {810, kOverPanel}, {1000, kAway}},
       {350},
       {1450}},
      {"at 10 ms polls: 410 ms away stays, 420 ms closes",
       {{0, kOnNotch}, {400, kAway}, {820, kOverPanel}, {1000, kAway}},
       {310},
       {1420},
       300,
       2000,
       {},
       10},
      {"opened by the shortcut: never closed by leaving",
       {{0, kAway}},
       {100},
       {},
       300,
       4000,
       {{100, open_by_shortcut}}},
      {"opened by hovering, then closed and at once reopened by the shortcut: held open",
       {{0, kOnNotch}, {400, kOverPanel}, {1200, kAway}},
       {350, 1100},
       {1000},
       300,
       4000,
       {{1000, open_by_shortcut}, {1100, open_by_shortcut}}},
      {"closed by other means while on the notch: no reopening until the pointer leaves and comes back",
       {{0, kOnNotch}, {2000, kAway}, {2100, kOnNotch}},
       {350, 2400},
       {1000},
       300,
       4000,
       {{1000, close_by_other_means}}},
      {"hovering disabled: no opening", {{0, kOnNotch}}, {}, {}, 300, 4000, {{0, disable_hover}}},
      {"disabled after a hover opening: leaving no longer closes",
       {{0, kOnNotch}, {400, kAway}},
       {350},
       {},
       300,
       4000,
       {{400, disable_hover}}},
      {"engaged: held open", {{0, kOnNotch}, {400, kAway}}, {350}, {}, 300, 4000, {{400, engage}}},
      {"no notched display: hovering never opens", {{0, ScreenPoint{720, 890}}}, {}, {}, 300, 4000, {}, 50, kPlain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const auto [opens, closes] = run(c);
    EXPECT_EQ(opens, c.expected_opens);
    EXPECT_EQ(closes, c.expected_closes);
  }
}

TEST_F(NotchHoverTest, HiddenShelfClearsTheHoverFlagAndTheHotZoneIsRefreshedEveryTwoSeconds) {
  auto host = std::make_shared<FakeShelfHost>();
  host->fake_screens.set_screens({kPlain});
  const auto start = host->now();
  NotchHoverTracker tracker(host, start);
  tracker.poll(start + 1950ms);
  EXPECT_EQ(host->pending_posts(), 0u);
  tracker.poll(start + 2000ms);
  EXPECT_EQ(host->pending_posts(), 1u);
  // The displays change: the refresh comes at once and finds the new notch.
  host->run_posted();
  host->fake_screens.set_screens({kNotched});
  tracker.poll(start + 2050ms, true);
  host->run_posted();
  EXPECT_TRUE(NOTCH_HOT_ZONE.load().has_value());

  // A shelf seen visible and then hidden is no longer hover-opened, however it was hidden.
  host->visible = true;
  HOVER_OPENED.store(true);
  host->fake_screens.set_mouse_location(kOverPanel);
  KEEP_OPEN_ZONE.store(ZoneBounds{0, 0, 2000, 2000});
  tracker.poll(start + 2100ms);
  EXPECT_TRUE(HOVER_OPENED.load());
  host->visible = false;
  tracker.poll(start + 2150ms);
  EXPECT_FALSE(HOVER_OPENED.load());
}

TEST_F(NotchHoverTest, IdleOnlyWithoutAHotZoneAndWithoutAHoverOpenedShelf) {
  auto host = std::make_shared<FakeShelfHost>();
  NotchHoverTracker tracker(host, host->now());
  EXPECT_TRUE(tracker.idle());
  HOVER_OPENED.store(true);
  EXPECT_FALSE(tracker.idle());
  HOVER_OPENED.store(false);
  host->fake_screens.set_screens({kNotched});
  refresh_hot_zone(*host);
  EXPECT_FALSE(tracker.idle());
  // Off the main thread the refresh does nothing.
  host->fake_screens.set_screens({kPlain});
  host->main_thread = false;
  refresh_hot_zone(*host);
  EXPECT_TRUE(NOTCH_HOT_ZONE.load().has_value());
}

}  // namespace
}  // namespace quorvane::shelf
