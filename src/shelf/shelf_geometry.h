#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/screens.h"

namespace quorvane::shelf {

// Where the shelf window goes and what the notch looks like on the chosen screen, in points. `x` is the left
// edge that centres the 1100-point window under the notch (or under the middle of the top edge); `y` is how far
// the screen's top edge lies below the primary screen's top edge; `top_inset` is the height of the desktop's top
// panel on that screen.
struct ShelfGeometry {
  double x = 0;
  double y = 0;
  double screen_width = 0;
  double screen_height = 0;
  double notch_width = 0;
  double top_inset = 0;
  bool has_notch = false;

  bool operator==(const ShelfGeometry&) const = default;
};

// What the geometry is when no screen can be read.
inline constexpr ShelfGeometry kDefaultShelfGeometry{170, 24, 1440, 900, 0, 24, false};

// The geometry together with where the shelf window's top edge goes, in global points: the top edge of the screen
// the geometry describes. That is the primary screen's top less `y`, except for a screen placed above the primary
// one, whose `y` is clamped to 0.
struct ShelfPlacement {
  ShelfGeometry geometry;
  double window_top = 0;
};

// The placement for the screen that contains `pointer` (the first of `screens` whose frame does, edges included),
// else for `main_screen`, else the default geometry below the primary screen's top. `screens` is in the display
// order, primary first.
ShelfPlacement place_shelf(const std::vector<platform::ScreenInfo>& screens, platform::ScreenPoint pointer,
                           const std::optional<platform::ScreenInfo>& main_screen);
// The same over the live displays and pointer.
ShelfPlacement place_shelf(platform::Screens& screens);

// The geometry of place_shelf.
ShelfGeometry compute_notch_geometry(const std::vector<platform::ScreenInfo>& screens, platform::ScreenPoint pointer,
                                     const std::optional<platform::ScreenInfo>& main_screen);

// The JSON object with the keys x, y, screen_width, screen_height, notch_width, top_inset, has_notch in this order.
nlohmann::ordered_json geometry_json(const ShelfGeometry& geometry);

}  // namespace quorvane::shelf
