#include "shelf/notch_hover.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/named_thread.h"
#include "persistence/db_state.h"
#include "persistence/settings.h"
#include "shelf/hover_state.h"
#include "shelf/screen_zone.h"
#include "shelf/shelf_window.h"
#include "shelf/shell_shelf_host.h"

namespace quorvane::shelf {

namespace {

using Clock = NotchHoverTracker::Clock;

constexpr std::size_t kHoverStackBytes = 256 * 1024;

// A start that lies after `now` counts as no time elapsed.
Clock::duration elapsed(Clock::time_point start, Clock::time_point now) {
  return now > start ? now - start : Clock::duration::zero();
}

// Opens the shelf for hovering unless it is already up; a shelf opened here may close by itself.
void hover_open(const std::shared_ptr<ShelfHost>& host) {
  if (!host->has_shelf_window()) return;
  if (host->shelf_visible().value_or(false)) return;
  if (open_shelf(host, false, "hover")) HOVER_OPENED.store(true);
}

void read_hover_settings(const shell::AppHandle& app) {
  auto db = app.try_state<persistence::DbState>();
  if (!db) return;
  auto guard = db->lock();
  if (!guard) return;
  NOTCH_HOVER_ENABLED.store(
      persistence::get_bool_setting(guard->connection(), "notch_hover_open", true).value_or(true));
  NOTCH_HOVER_DWELL_MS.store(
      hover_dwell_ms(persistence::read_int_setting(guard->connection(), "notch_hover_seconds", 0).value_or(0)));
}

}  // namespace

void refresh_hot_zone(ShelfHost& host) {
  if (!host.on_main_thread()) return;
  platform::Screens* screens = host.screens();
  NOTCH_HOT_ZONE.store(screens != nullptr ? compute_hot_zone(screens->screens()) : std::nullopt);
}

NotchHoverTracker::NotchHoverTracker(std::shared_ptr<ShelfHost> host, Clock::time_point started)
    : host_(std::move(host)), last_refresh_(started) {}

void NotchHoverTracker::poll(Clock::time_point now, bool screens_changed) {
  if (screens_changed || elapsed(last_refresh_, now) >= kHotZoneRefreshInterval) {
    last_refresh_ = now;
    host_->post_to_main([host = host_] { refresh_hot_zone(*host); });
  }
  if (!NOTCH_HOVER_ENABLED.load()) {
    triggered_ = false;
    dwell_start_.reset();
    return;
  }
  if (!host_->has_shelf_window()) return;
  const bool visible = host_->shelf_visible().value_or(false);
  platform::Screens* screens = host_->screens();
  auto pointer = [screens] { return screens != nullptr ? screens->mouse_location() : platform::ScreenPoint{}; };
  const bool inside = NOTCH_HOT_ZONE.contains(pointer).value_or(false);

  if (was_visible_ && !visible) HOVER_OPENED.store(false);
  if (visible) {
    if (HOVER_OPENED.load() && KEEP_OPEN_ZONE.contains(pointer) == false) {
      if (!leave_start_) leave_start_ = now;
      if (elapsed(*leave_start_, now) >= kHoverLeaveDelay) {
        HOVER_OPENED.store(false);
        host_->post_to_main([host = host_] { close_shelf(host); });
        leave_start_.reset();
      }
    } else {
      leave_start_.reset();
    }
    if (!inside) dwell_start_.reset();
    triggered_ = inside;
  } else {
    leave_start_.reset();
    if (inside && !triggered_) {
      if (!dwell_start_) dwell_start_ = now;
      if (elapsed(*dwell_start_, now) >= std::chrono::milliseconds(NOTCH_HOVER_DWELL_MS.load())) {
        host_->post_to_main([host = host_] { hover_open(host); });
        triggered_ = true;
      }
    } else {
      if (!inside) dwell_start_.reset();
      triggered_ = inside;
    }
  }
  was_visible_ = visible;
}

bool NotchHoverTracker::idle() const {
  return !NOTCH_HOT_ZONE.load() && !HOVER_OPENED.load() && !triggered_ && !dwell_start_ && !leave_start_;
}

void notch_hover_loop(std::shared_ptr<ShelfHost> host) {
  NotchHoverTracker tracker(host, Clock::now());
  platform::Screens* screens = host->screens();
  bool changed = false;
  for (;;) {
    if (!changed && screens != nullptr && tracker.idle()) {
      changed = screens->wait_for_change(kHotZoneRefreshInterval);
      // Without a change of the displays a poll could change nothing. The bounded wait only lets an opening
      // that hovering requested just before the zone went away be noticed.
      if (!changed && tracker.idle()) continue;
    } else {
      // After a change, one ordinary poll lets the refreshed zone arrive before the thread may wait again.
      std::this_thread::sleep_for(kHoverPollInterval);
      changed = false;
    }
    tracker.poll(Clock::now(), changed);
  }
}

void spawn_notch_hover(const shell::AppHandle& app) {
  read_hover_settings(app);
  auto host = shell_shelf_host(app, std::nullopt);
  if (host->on_main_thread()) {
    refresh_hot_zone(*host);
  } else {
    host->post_to_main([host] { refresh_hot_zone(*host); });
  }
  auto started = spawn_detached_thread(kNotchHoverThreadName, kHoverStackBytes, [host] { notch_hover_loop(host); });
  if (!started) {
    std::fputs("failed to spawn notch hover thread\n", stderr);
    std::abort();
  }
}

}  // namespace quorvane::shelf
