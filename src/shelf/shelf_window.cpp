#include "shelf/shelf_window.h"

#include "core/event_names.h"
#include "shelf/hover_state.h"
#include "shelf/panel_outline.h"
#include "shelf/previous_app.h"
#include "shelf/screen_zone.h"
#include "shelf/shelf_state.h"
#include "shelf/shell_shelf_host.h"

namespace quorvane::shelf {

namespace {

// The panel the page draws at the top centre of the window, the size the keep-open zone is measured from.
constexpr double kPanelWidth = 1000;
constexpr double kPanelHeight = 560;
constexpr double kKeepOpenMargin = 18;
constexpr double kKeepOpenMarginTop = 1;
// The panel's heights in compact mode and onboarding.
constexpr int kCompactPanelHeight = 480;
constexpr int kOnboardingPanelHeight = 408;

// How tall the page's panel is for these settings; the full height when they could not be read.
int panel_height(const Result<persistence::AppSettings>& settings) {
  if (!settings) return static_cast<int>(kPanelHeight);
  if (!settings->onboarding_complete) return kOnboardingPanelHeight;
  return settings->compact_mode ? kCompactPanelHeight : static_cast<int>(kPanelHeight);
}

// Frames the window at `frame` and points the keep-open zone at its panel. Main thread.
void set_up_shelf_window(ShelfHost& host, const ShelfFrame& frame) {
  if (!host.frame_shelf(frame)) return;
  const platform::ScreenRect& f = frame.frame;
  KEEP_OPEN_ZONE.store(
      ZoneBounds{f.x + (f.width - kPanelWidth) / 2 - kKeepOpenMargin, f.y + f.height - kPanelHeight - kKeepOpenMargin,
                 f.x + (f.width + kPanelWidth) / 2 + kKeepOpenMargin, f.y + f.height + kKeepOpenMarginTop});
}

// The placement for the screen under the pointer; off the main thread or without screens, the default geometry
// below the primary screen's top.
ShelfPlacement shelf_placement(ShelfHost& host) {
  platform::Screens* screens = host.screens();
  if (host.on_main_thread() && screens != nullptr) return place_shelf(*screens);
  const auto list = screens != nullptr ? screens->screens() : std::vector<platform::ScreenInfo>{};
  const double primary_height = list.empty() ? 0 : list.front().frame.height;
  return {kDefaultShelfGeometry, primary_height - kDefaultShelfGeometry.y};
}

ShelfGeometry prepare_with_panel(const std::shared_ptr<ShelfHost>& host, int panel) {
  const ShelfPlacement placement = shelf_placement(*host);
  const ShelfGeometry& geometry = placement.geometry;
  (void)host->set_shelf_shadow(false);
  (void)host->clear_shelf_background();

  ShelfFrame frame;
  frame.frame = {geometry.x, placement.window_top - kShelfWindowHeight, kShelfWindowWidth, kShelfWindowHeight};
  frame.panel = panel_outline(kShelfWindowWidth, panel);
  if (host->on_main_thread()) {
    set_up_shelf_window(*host, frame);
  } else {
    host->post_to_main([host, frame] { set_up_shelf_window(*host, frame); });
  }

  host->emit(events::kShelfGeometry, geometry_json(geometry));
  return geometry;
}

void hide_if_current(ShelfHost& host, std::uint64_t generation) {
  if (SHELF_GENERATION.load() != generation) return;
  if (host.has_shelf_window()) (void)host.hide_shelf();
  SHELF_CLOSING.store(false);
}

}  // namespace

ShelfGeometry notch_geometry(ShelfHost& host) { return shelf_placement(host).geometry; }

ShelfGeometry prepare_shelf_window(const std::shared_ptr<ShelfHost>& host) {
  return prepare_with_panel(host, panel_height(host->load_settings()));
}

Result<void> apply_shelf_appearance(const std::shared_ptr<ShelfHost>& host) {
  auto settings = host->load_settings();
  if (!settings) return fail(std::move(settings.error()));
  prepare_with_panel(host, panel_height(settings));
  return {};
}

Result<void> open_shelf(const std::shared_ptr<ShelfHost>& host, bool allow_open_delay, std::string_view source) {
  SHELF_GENERATION.fetch_add(1);
  const bool was_closing = SHELF_CLOSING.exchange(false);
  // Every opening starts held open, a reopening during a close included; the hover closure marks its own.
  HOVER_OPENED.store(false);
  const bool visible = host->shelf_visible().value_or(false);
  if (!visible) {
    if (platform::Workspace* workspace = host->workspace()) remember_front_window(*workspace);
  }
  auto settings = host->load_settings();
  if (!settings) return fail(std::move(settings.error()));
  if (allow_open_delay && !visible && settings->open_delay > 0) {
    host->sleep_for(std::chrono::milliseconds(settings->open_delay));
  }
  const ShelfGeometry geometry = prepare_with_panel(host, panel_height(settings));
  (void)host->show_shelf();
  // A reopening during the close gets its picture back now, not when the close would have ended.
  if (visible && was_closing) host->repaint_shelf_from_nothing(std::chrono::milliseconds{0});
  (void)host->focus_shelf();
  nlohmann::ordered_json payload;
  payload["source"] = source;
  payload["geometry"] = geometry_json(geometry);
  host->emit(events::kShelfOpen, payload);
  return {};
}

void close_shelf(const std::shared_ptr<ShelfHost>& host) {
  if (!host->has_shelf_window()) return;
  if (!host->shelf_visible().value_or(false)) return;
  SHELF_CLOSING.store(true);
  const std::uint64_t generation = SHELF_GENERATION.load();
  // WebKit keeps what the folding panel leaves transparent on the screen, and the next opening would start from
  // it.
  host->repaint_shelf_from_nothing(kCloseRepaintDelay);
  host->emit(events::kShelfClose, nullptr);
  host->run_after(kCloseToHideDelay, [host, generation] {
    if (SHELF_GENERATION.load() != generation) return;
    host->post_to_main([host, generation] { hide_if_current(*host, generation); });
  });
}

Result<void> toggle_shelf(const std::shared_ptr<ShelfHost>& host) {
  if (host->shelf_visible().value_or(false) && !SHELF_CLOSING.load()) {
    close_shelf(host);
    return {};
  }
  return open_shelf(host, true, "shortcut");
}

std::optional<shell::Window> get_main_window(const shell::AppHandle& app) { return app.get_window("main"); }

ShelfGeometry prepare_shelf_window(const shell::AppHandle& app, const shell::Window& window) {
  return prepare_shelf_window(shell_shelf_host(app, window));
}

Result<void> apply_shelf_appearance(const shell::AppHandle& app, const shell::Window& window) {
  return apply_shelf_appearance(shell_shelf_host(app, window));
}

Result<void> open_shelf(const shell::AppHandle& app, const shell::Window& window, bool allow_open_delay,
                        std::string_view source) {
  return open_shelf(shell_shelf_host(app, window), allow_open_delay, source);
}

void close_shelf(const shell::AppHandle& app) { close_shelf(shell_shelf_host(app, get_main_window(app))); }

Result<void> toggle_shelf(const shell::AppHandle& app, const shell::Window& window) {
  return toggle_shelf(shell_shelf_host(app, window));
}

ShelfGeometry notch_geometry(const shell::AppHandle& app) {
  return notch_geometry(*shell_shelf_host(app, std::nullopt));
}

}  // namespace quorvane::shelf
