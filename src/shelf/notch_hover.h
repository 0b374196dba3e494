#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "shelf/shelf_host.h"
#include "shell/app_handle.h"

// Resting the pointer on the notch opens the shelf; a shelf opened that way closes again once the pointer has
// stayed away from its panel for 420 ms. A thread polls the pointer every 50 ms against the cached hot zone and
// keep-open zone and posts the openings and closings to the main thread.

namespace quorvane::shelf {

inline constexpr const char* kNotchHoverThreadName = "quorvane-notch-hover";
inline constexpr std::chrono::milliseconds kHoverPollInterval{50};
inline constexpr std::chrono::seconds kHotZoneRefreshInterval{2};
inline constexpr std::chrono::milliseconds kHoverLeaveDelay{420};

// Recomputes NOTCH_HOT_ZONE from the displays. Main thread only; elsewhere it does nothing.
void refresh_hot_zone(ShelfHost& host);

// The hover thread's state machine, advanced one poll at a time.
class NotchHoverTracker {
 public:
  using Clock = std::chrono::steady_clock;

  NotchHoverTracker(std::shared_ptr<ShelfHost> host, Clock::time_point started);

  // One poll at `now`. `screens_changed` asks for a hot-zone refresh at once instead of after 2 seconds.
  void poll(Clock::time_point now, bool screens_changed = false);
  // True when no poll can change anything until the displays change: the hot zone is invalid, no shelf that
  // hovering opened is up, and no dwell or leave is being timed.
  bool idle() const;

 private:
  std::shared_ptr<ShelfHost> host_;
  Clock::time_point last_refresh_;
  bool was_visible_ = false;
  bool triggered_ = false;
  std::optional<Clock::time_point> dwell_start_;
  std::optional<Clock::time_point> leave_start_;
};

// The thread body: polls every 50 ms. While the tracker is idle it waits for a change of the displays instead and
// polls only after one (it looks again at least every refresh interval). Never returns.
[[noreturn]] void notch_hover_loop(std::shared_ptr<ShelfHost> host);

// Reads `notch_hover_open` and `notch_hover_seconds` into the hover switch and dwell (left as they are when the
// store lock is poisoned), refreshes the hot zone and starts the "quorvane-notch-hover" thread. Stops the program
// with "failed to spawn notch hover thread" when no thread can be started.
void spawn_notch_hover(const shell::AppHandle& app);

}  // namespace quorvane::shelf
