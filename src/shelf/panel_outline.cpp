#include "shelf/panel_outline.h"

#include <algorithm>
#include <cmath>

namespace quorvane::shelf {

namespace {

constexpr int kPanelWidth = 1000;
constexpr int kCornerRadius = 28;
constexpr int kEarSize = 14;

}  // namespace

std::vector<WindowRect> panel_outline(int window_width, int height) {
  const int left = (window_width - kPanelWidth) / 2;
  const int radius = std::min(kCornerRadius, height / 2);
  std::vector<WindowRect> rects;
  rects.push_back({left, 0, kPanelWidth, height - radius});
  // Each ear is the part of a square beside a top corner that lies outside a circle of the ear's size centred
  // on its bottom outer corner: full width at the top, narrowing to nothing where it meets the panel's side.
  for (int row = 0; row < std::min(kEarSize, height); ++row) {
    const double above_centre = kEarSize - (row + 0.5);
    const double circle_edge = std::sqrt(static_cast<double>(kEarSize) * kEarSize - above_centre * above_centre);
    // The pixels whose centres lie outside the circle.
    const int width = kEarSize - static_cast<int>(std::ceil(circle_edge - 0.5));
    if (width <= 0) continue;
    rects.push_back({left - width, row, width, 1});
    rects.push_back({left + kPanelWidth, row, width, 1});
  }
  for (int row = 0; row < radius; ++row) {
    // How far the rounded corner lies inside the panel's side at the middle of this row.
    const double below_centre = row + 0.5;
    const auto inset = static_cast<int>(
        std::ceil(radius - std::sqrt(static_cast<double>(radius) * radius - below_centre * below_centre)));
    rects.push_back({left + inset, height - radius + row, kPanelWidth - 2 * inset, 1});
  }
  return rects;
}

}  // namespace quorvane::shelf
