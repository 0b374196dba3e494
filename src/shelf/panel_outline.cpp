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
  rects.push_back({left - kEarSize, 0, kPanelWidth + 2 * kEarSize, std::min(kEarSize, height)});
  rects.push_back({left, 0, kPanelWidth, height - radius});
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
