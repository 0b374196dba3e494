#pragma once

#include <vector>

#include "shelf/shelf_host.h"

namespace quorvane::shelf {

// The outline of the panel the page draws at the top centre of a window `window_width` wide, as rectangles: the
// 1000-point panel `height` tall with its bottom corners rounded (28 points, one rectangle per row), and the
// 14-point concave ears beside its top corners (one rectangle per row and ear), as the page paints them.
std::vector<WindowRect> panel_outline(int window_width, int height);

}  // namespace quorvane::shelf
