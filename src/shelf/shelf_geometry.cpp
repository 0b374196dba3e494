#include "shelf/shelf_geometry.h"

#include <algorithm>

namespace quorvane::shelf {

namespace {

constexpr double kHalfWindowWidth = 550;

}  // namespace

ShelfPlacement place_shelf(const std::vector<platform::ScreenInfo>& screens, platform::ScreenPoint pointer,
                           const std::optional<platform::ScreenInfo>& main_screen) {
  const double primary_height = screens.empty() ? 0 : screens.front().frame.height;
  auto chosen = std::find_if(screens.begin(), screens.end(),
                             [&](const platform::ScreenInfo& screen) { return screen.frame.contains(pointer); });
  std::optional<platform::ScreenInfo> screen =
      chosen != screens.end() ? std::optional<platform::ScreenInfo>(*chosen) : main_screen;
  if (!screen) return {kDefaultShelfGeometry, primary_height - kDefaultShelfGeometry.y};

  const platform::ScreenRect& f = screen->frame;
  const platform::ScreenRect& v = screen->visible_frame;

  ShelfGeometry geometry;
  geometry.has_notch = screen->notched();
  double centre = f.x + f.width / 2;
  if (geometry.has_notch) {
    const double left = screen->auxiliary_top_left_width;
    geometry.notch_width = std::max(f.width - left - screen->auxiliary_top_right_width, 0.0);
    centre = f.x + left + geometry.notch_width / 2;
  }
  geometry.x = centre - kHalfWindowWidth;
  geometry.y = std::max(primary_height - f.top(), 0.0);
  geometry.screen_width = f.width;
  geometry.screen_height = f.height;
  geometry.top_inset = std::max(f.top() - v.top(), 0.0);
  return {geometry, f.top()};
}

ShelfPlacement place_shelf(platform::Screens& screens) {
  const auto list = screens.screens();
  const auto pointer = screens.mouse_location();
  const bool under_pointer = std::any_of(
      list.begin(), list.end(), [&](const platform::ScreenInfo& screen) { return screen.frame.contains(pointer); });
  return place_shelf(list, pointer, under_pointer ? std::nullopt : screens.main_screen());
}

ShelfGeometry compute_notch_geometry(const std::vector<platform::ScreenInfo>& screens, platform::ScreenPoint pointer,
                                     const std::optional<platform::ScreenInfo>& main_screen) {
  return place_shelf(screens, pointer, main_screen).geometry;
}

nlohmann::ordered_json geometry_json(const ShelfGeometry& geometry) {
  nlohmann::ordered_json json;
  json["x"] = geometry.x;
  json["y"] = geometry.y;
  json["screen_width"] = geometry.screen_width;
  json["screen_height"] = geometry.screen_height;
  json["notch_width"] = geometry.notch_width;
  json["top_inset"] = geometry.top_inset;
  json["has_notch"] = geometry.has_notch;
  return json;
}

}  // namespace quorvane::shelf
