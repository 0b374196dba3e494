#include "app/setup.h"

#include <iostream>
#include <memory>

#include "app/app_icon.h"
#include "app/data_folder.h"
#include "app/legacy_takeover.h"
#include "app/monitor_service.h"
#include "app/platform_services.h"
#include "app/startup_trace.h"
#include "app/store_setup.h"
#include "clipboard/monitor/capture_gate.h"
#include "core/app_paths.h"
#include "core/event_names.h"
#include "persistence/db_state.h"
#include "platform/hot_keys.h"
#include "platform/pasteboard.h"
#include "shelf/notch_hover.h"
#include "shelf/shelf_shortcut.h"
#include "shelf/shelf_window.h"
#include "shelf/shell_shelf_host.h"
#include "shelf/shortcut_state.h"
#include "shelf/window_events.h"

namespace quorvane::app {
namespace {

using SetupResult = std::expected<void, std::string>;

// Resolves the data folder, creates its images folder and registers AppPaths.
std::expected<AppPaths, std::string> prepare_data_folder(shell::AppHandle& app) {
  auto data_dir = app.app_data_dir();
  if (!data_dir) return std::unexpected("app data dir: " + data_dir.error());
  AppPaths paths = app_paths_for(*data_dir);
  if (auto created = create_images_dir(paths); !created) return std::unexpected(created.error().display());
  app.state().manage<AppPaths>(std::make_shared<AppPaths>(paths));
  const auto store_files = paths.store_files();
  app.refuse_asset_files({store_files.begin(), store_files.end()});
  return paths;
}

// One line on standard error and the page's banner: from now on nothing is saved.
void report_store_trouble(const shell::AppHandle& app, const persistence::DbState& db,
                          const std::filesystem::path& store, persistence::StoreTrouble trouble) {
  const bool replaced = trouble == persistence::StoreTrouble::Replaced;
  std::cerr << "store_unavailable: " << store.string()
            << (replaced ? ": deleted or replaced while running" : ": damaged") << "; nothing more is saved"
            << std::endl;
  (void)app.emit(events::kStoreUnavailable, nlohmann::json{{"message", db.trouble_text()}});
}

// Opens and tidies the store, then registers it as DbState.
std::expected<std::shared_ptr<persistence::DbState>, std::string> open_store(shell::AppHandle& app,
                                                                             const AppPaths& paths) {
  auto connection = open_tidied_store(paths);
  if (!connection) return std::unexpected(store_failure_text(connection.error(), paths));
  auto db = std::make_shared<persistence::DbState>(std::move(*connection));
  db->watch_store_file(paths.store_file(), [app, weak = std::weak_ptr<persistence::DbState>(db),
                                            store = paths.store_file()](persistence::StoreTrouble trouble) {
    if (auto held = weak.lock()) report_store_trouble(app, *held, store, trouble);
  });
  app.state().manage<persistence::DbState>(db);
  return db;
}

// Whatever is on the pasteboard now is never captured: the gate starts at the current change count.
void seed_capture_gate(shell::AppHandle& app) {
  auto gate = app.try_state<clipboard::monitor::CaptureGate>();
  auto pasteboard = app.try_state<platform::Pasteboard>();
  if (gate && pasteboard) gate->last_change_count.store(pasteboard->change_count());
}

// Takes Alt+Shift+V for the shelf. A shortcut that another program holds leaves ShortcutState false, writes one
// line and set-up goes on; only a missing shortcut service fails set-up.
SetupResult register_global_shortcut(shell::AppHandle& app) {
  auto hot_keys = app.try_state<platform::HotKeys>();
  if (!hot_keys) return std::unexpected(std::string("the global shortcut service is not available"));
  auto registered = shelf::register_shelf_shortcut(*hot_keys, shelf::shell_shelf_host(app, std::nullopt));
  if (auto state = app.try_state<shelf::ShortcutState>()) state->registered.store(registered.has_value());
  if (!registered) std::cerr << "global_shortcut_register_failed: " << registered.error().message() << std::endl;
  return {};
}

// Prepares the shelf window's appearance, then shows and focuses it while onboarding is pending (onboarding runs
// in it), else hides it.
void place_shelf_for_onboarding(shell::AppHandle& app, persistence::DbState& db) {
  const bool pending = onboarding_pending(db);
  auto main = app.get_window("main");
  if (!main) return;
  (void)shelf::apply_shelf_appearance(app, *main);
  if (pending) {
    (void)main->show();
    (void)main->set_focus();
  } else {
    (void)main->hide();
  }
}

}  // namespace

SetupResult setup_capture(shell::AppHandle& app) {
  if (auto services = register_platform_services(app); !services) return std::unexpected(services.error().display());

  auto paths = prepare_data_folder(app);
  if (!paths) return std::unexpected(paths.error());

  take_over_legacy_store(*paths, std::cerr);

  auto db = open_store(app, *paths);
  if (!db) return std::unexpected(db.error());

  seed_capture_gate(app);
  spawn_clipboard_monitor(app);
  trace_startup("capture_started");
  return {};
}

SetupResult setup_app(shell::AppHandle& app) {
  auto db = app.try_state<persistence::DbState>();
  if (!db) return std::unexpected(shell::state_not_managed_text("db", "setup"));

  if (auto shortcut = register_global_shortcut(app); !shortcut) return shortcut;

  match_screen_points_to_windows(app);
  place_shelf_for_onboarding(app, *db);
  shelf::close_shelf_on_desktop_presses(app);

  shelf::spawn_notch_hover(app);

  apply_app_icon(app);
  trace_startup("setup_done");
  return {};
}

void handle_run_event(shell::AppHandle& app, shell::RunEvent& event) {
  if (event.kind() != shell::RunEventKind::Ready) return;
  trace_startup("ready");
  apply_app_icon(app);
  spawn_ocr_backlog(app);
}

}  // namespace quorvane::app
