// The notch geometry and the hot zone over screens described by the fake platform.
#include <gtest/gtest.h>

#include "shelf/screen_zone.h"
#include "shelf/shelf_geometry.h"

namespace quorvane::shelf {
namespace {

using platform::ScreenInfo;
using platform::ScreenPoint;
using platform::ScreenRect;

// A 1512 x 982 built-in display with a 200-point notch and a 37-point menu bar.
const ScreenInfo kNotched{{0, 0, 1512, 982}, {0, 0, 1512, 945}, 656, 656};
// An external display right of it whose top edge lies 102 points lower, with a 25-point top panel.
const ScreenInfo kExternal{{1512, -200, 1920, 1080}, {1512, -200, 1920, 1055}, 0, 0};
// A display placed above the primary one.
const ScreenInfo kAbove{{0, 982, 1440, 900}, {0, 982, 1440, 900}, 0, 0};
// Notched, with the menu bar hidden automatically: the visible frame reaches the top.
const ScreenInfo kNotchedAutoHide{{0, 0, 1512, 982}, {0, 0, 1512, 982}, 656, 656};
// Auxiliary areas wider than the screen: a notch of no width.
const ScreenInfo kOverlapping{{0, 0, 1512, 982}, {0, 0, 1512, 945}, 800, 800};

TEST(NotchGeometry, ScreenUnderThePointer) {
  struct Case {
    const char* name;
    std::vector<ScreenInfo> screens;
    ScreenPoint pointer;
    std::optional<ScreenInfo> main;
    ShelfGeometry expected;
  };
  const Case cases[] = {
      {"notched primary", {kNotched, kExternal}, {700, 500}, kNotched, {206, 0, 1512, 982, 200, 37, true}},
      {"plain external, lower top edge",
       {kNotched, kExternal},
       {2000, 500},
       kNotched,
       {1922, 102, 1920, 1080, 0, 25, false}},
      {"pointer on the border: the first screen",
       {kNotched, kExternal},
       {1512, 500},
       kExternal,
       {206, 0, 1512, 982, 200, 37, true}},
      {"pointer outside every screen: the main screen",
       {kNotched, kExternal},
       {-500, -900},
       kExternal,
       {1922, 102, 1920, 1080, 0, 25, false}},
      {"screen above the primary: y clamped to 0",
       {kNotched, kAbove},
       {100, 1500},
       kNotched,
       {170, 0, 1440, 900, 0, 0, false}},
      {"menu bar hidden", {kNotchedAutoHide}, {10, 10}, kNotchedAutoHide, {206, 0, 1512, 982, 200, 0, true}},
      {"notch of no width", {kOverlapping}, {10, 10}, kOverlapping, {250, 0, 1512, 982, 0, 37, true}},
      {"no screen at all", {}, {10, 10}, std::nullopt, kDefaultShelfGeometry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compute_notch_geometry(c.screens, c.pointer, c.main), c.expected);
  }
}

TEST(NotchGeometry, DefaultAndJsonForm) {
  EXPECT_EQ(geometry_json(kDefaultShelfGeometry).dump(),
            R"({"x":170.0,"y":24.0,"screen_width":1440.0,"screen_height":900.0,"notch_width":0.0,)"
            R"("top_inset":24.0,"has_notch":false})");
  EXPECT_EQ(geometry_json({206.5, 0, 1512, 982, 200, 37, true}).dump(),
            R"({"x":206.5,"y":0.0,"screen_width":1512.0,"screen_height":982.0,"notch_width":200.0,)"
            R"("top_inset":37.0,"has_notch":true})");
}

TEST(HotZone, OverTheFirstNotch) {
  struct Case {
    const char* name;
    std::vector<ScreenInfo> screens;
    std::optional<ZoneBounds> expected;
  };
  const Case cases[] = {
      {"notch and menu bar plus 4 points", {kNotched, kExternal}, ZoneBounds{656, 941, 856, 982}},
      {"a notch on the second screen", {kExternal, kNotched}, ZoneBounds{656, 941, 856, 982}},
      {"menu bar hidden: still 24 + 4 points", {kNotchedAutoHide}, ZoneBounds{656, 954, 856, 982}},
      {"no notched screen", {kExternal, kAbove}, std::nullopt},
      {"no screen", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compute_hot_zone(c.screens), c.expected);
  }
}

TEST(HotZone, PointerTestIncludesTheEdges) {
  ScreenZone zone;
  EXPECT_EQ(zone.contains([] { return ScreenPoint{0, 0}; }), std::nullopt);
  zone.store(ZoneBounds{656, 941, 856, 982});
  for (const ScreenPoint inside : {ScreenPoint{656, 941}, ScreenPoint{856, 982}, ScreenPoint{700, 960}}) {
    EXPECT_EQ(zone.contains([&] { return inside; }), true);
  }
  for (const ScreenPoint outside : {ScreenPoint{655.9, 960}, ScreenPoint{700, 982.1}, ScreenPoint{700, 940}}) {
    EXPECT_EQ(zone.contains([&] { return outside; }), false);
  }
}

}  // namespace
}  // namespace quorvane::shelf
