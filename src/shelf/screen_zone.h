#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/screens.h"

namespace quorvane::shelf {

// A rectangle of global screen points given by its edges; all four edges count as inside.
struct ZoneBounds {
  double x_min = 0;
  double y_min = 0;
  double x_max = 0;
  double y_max = 0;

  bool contains(platform::ScreenPoint p) const { return x_min <= p.x && p.x <= x_max && y_min <= p.y && p.y <= y_max; }
  bool operator==(const ZoneBounds&) const = default;
};

// A screen rectangle shared between the main thread, which writes it, and the hover thread, which tests the
// pointer against it. Invalid until first written.
class ScreenZone {
 public:
  void store(std::optional<ZoneBounds> bounds);
  std::optional<ZoneBounds> load() const;
  // nullopt while the zone is invalid; else whether the point that `pointer` reads, under the zone's lock, lies
  // inside.
  std::optional<bool> contains(const std::function<platform::ScreenPoint()>& pointer) const;

 private:
  mutable std::mutex mutex_;  // guards `bounds_`
  std::optional<ZoneBounds> bounds_;
};

// Over the notch of the first notched display: resting the pointer here opens the shelf.
inline ScreenZone NOTCH_HOT_ZONE;
// Around the panel of the visible shelf: a shelf that hovering opened stays while the pointer is here.
inline ScreenZone KEEP_OPEN_ZONE;

// The notch of the first notched screen, horizontally, and its top panel band (at least 24 points) plus 4 points
// below it, vertically; nullopt when no screen is notched.
std::optional<ZoneBounds> compute_hot_zone(const std::vector<platform::ScreenInfo>& screens);

}  // namespace quorvane::shelf
