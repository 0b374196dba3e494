#include "shelf/screen_zone.h"

#include <algorithm>

namespace quorvane::shelf {

namespace {

constexpr double kMinimumBandHeight = 24;
constexpr double kBelowBand = 4;

}  // namespace

void ScreenZone::store(std::optional<ZoneBounds> bounds) {
  std::lock_guard lock(mutex_);
  bounds_ = bounds;
}

std::optional<ZoneBounds> ScreenZone::load() const {
  std::lock_guard lock(mutex_);
  return bounds_;
}

std::optional<bool> ScreenZone::contains(const std::function<platform::ScreenPoint()>& pointer) const {
  std::lock_guard lock(mutex_);
  if (!bounds_) return std::nullopt;
  return bounds_->contains(pointer());
}

std::optional<ZoneBounds> compute_hot_zone(const std::vector<platform::ScreenInfo>& screens) {
  auto notched = std::ranges::find_if(screens, &platform::ScreenInfo::notched);
  if (notched == screens.end()) return std::nullopt;
  const platform::ScreenRect& f = notched->frame;
  const double top = f.top();
  const double band = std::max(top - notched->visible_frame.top(), kMinimumBandHeight);
  return ZoneBounds{f.x + notched->auxiliary_top_left_width, top - band - kBelowBand,
                    f.x + f.width - notched->auxiliary_top_right_width, top};
}

}  // namespace quorvane::shelf
