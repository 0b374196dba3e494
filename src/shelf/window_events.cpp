#include "shelf/window_events.h"

#include "platform/desktop_presses.h"
#include "shell/panel_window.h"
#include "shelf/shelf_state.h"
#include "shelf/shelf_window.h"
#include "shelf/shell_shelf_host.h"

namespace quorvane::shelf {

void shelf_close_requested(const std::shared_ptr<ShelfHost>& host) { close_shelf(host); }

void shelf_focus_lost(const std::shared_ptr<ShelfHost>& host) {
  auto settings = host->load_settings();
  // During onboarding the shelf stays up when the user clicks elsewhere.
  if (!settings || !settings->onboarding_complete) return;
  // An opening after the loss gives the shelf the focus anew; the window manager may not have granted it yet
  // when the check runs, so such a check keeps out of its way.
  const std::uint64_t generation = SHELF_GENERATION.load();
  host->run_after(kFocusCheckDelay, [host, generation] {
    host->post_to_main([host, generation] {
      if (SHELF_GENERATION.load() != generation) return;
      const bool main_focused = host->window_focused("main").value_or(false);
      const bool settings_focused = host->window_focused("settings").value_or(false);
      if (!main_focused && !settings_focused) close_shelf(host);
    });
  });
}

void shelf_desktop_pressed(const std::shared_ptr<ShelfHost>& host) {
  if (SHELF_CLOSING.load() || !host->shelf_visible().value_or(false)) return;
  auto settings = host->load_settings();
  if (!settings || !settings->onboarding_complete) return;
  close_shelf(host);
}

void close_shelf_on_desktop_presses(const shell::AppHandle& app) {
  if (auto main = app.get_window("main")) {
    (void)shell::catch_presses_beside_panel(*main,
                                            [app] { shelf_desktop_pressed(shell_shelf_host(app, std::nullopt)); });
  }
  auto presses = app.try_state<platform::DesktopPresses>();
  if (!presses) return;
  presses->on_desktop_press(
      [app] { app.post_to_main([app] { shelf_desktop_pressed(shell_shelf_host(app, std::nullopt)); }); });
}

void handle_window_event(shell::AppHandle& app, shell::WindowEvent& event) {
  if (event.label() != "main") return;
  switch (event.kind()) {
    case shell::WindowEventKind::CloseRequested:
      event.prevent_close();
      shelf_close_requested(shell_shelf_host(app, event.window()));
      break;
    case shell::WindowEventKind::Unfocused:
      shelf_focus_lost(shell_shelf_host(app, event.window()));
      break;
    default:
      break;
  }
}

}  // namespace quorvane::shelf
