#include "app/monitor_service.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "clipboard/monitor/capture_gate.h"
#include "clipboard/monitor/monitor_context.h"
#include "clipboard/monitor/monitor_loop.h"
#include "clipboard/monitor/ocr_worker.h"
#include "commands/clipboard_keeper.h"
#include "commands/media_commands.h"
#include "commands/pasteboard_writer.h"
#include "core/app_paths.h"
#include "core/event_names.h"
#include "core/named_thread.h"
#include "core/timestamp.h"
#include "core/utf8.h"
#include "persistence/db_state.h"
#include "platform/pasteboard.h"
#include "platform/workspace.h"

namespace quorvane::app {

using clipboard::monitor::CaptureGate;
using clipboard::monitor::MonitorContext;

namespace {

constexpr std::size_t kMonitorStackBytes = 2 * 1024 * 1024;
// Text recognition runs deep call chains; give it the usual main-thread stack.
constexpr std::size_t kOcrStackBytes = 8 * 1024 * 1024;
// The backlog is no one's wait: it yields the processors to the program and to everything else.
constexpr int kOcrBacklogNice = 10;

void write_stderr_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

template <class T>
std::shared_ptr<T> require_state(const shell::AppHandle& app, std::string_view name) {
  auto value = app.try_state<T>();
  if (!value) write_stderr_line(shell::state_not_managed_text(name, "clipboard monitor") + "\n");
  return value;
}

// Makes the small preview that the image's card shows, as the shelf would ask for it, so that the shelf finds it
// made: making it on the main thread at the first opening holds the opening up.
void make_card_preview(const shell::AppHandle& app, const std::string& item_id) {
  auto paths = app.try_state<AppPaths>();
  if (!paths) return;
  (void)commands::file_preview(to_valid_utf8((paths->data_dir / ("images/" + item_id + ".png")).string()), *paths);
}

void start_ocr_thread(const shell::AppHandle& app, std::shared_ptr<persistence::DbState> db, std::string item_id,
                      std::vector<std::uint8_t> png) {
  // When no thread can be started the item simply keeps no recognised text.
  (void)spawn_detached_thread(
      clipboard::monitor::kOcrThreadName, kOcrStackBytes,
      [app, db, job = clipboard::monitor::OcrJob{std::move(item_id), std::move(png)}] {
        clipboard::monitor::run_ocr_job(
            *db, [&app](const nlohmann::ordered_json& payload) { (void)emit_history_changed(app, payload); },
            clipboard::monitor::recognize_with_image_bridge, job);
        make_card_preview(app, job.item_id);
      });
}

// When the monitor started (a stored timestamp): the images stored before it were captured by earlier runs.
struct MonitorStart {
  std::string at;
};

// Recognises, on a thread of its own at a low priority, the images of earlier runs whose recognition was cut off.
void start_ocr_backlog_thread(const shell::AppHandle& app, std::shared_ptr<persistence::DbState> db,
                              std::string created_before) {
  auto paths = app.try_state<AppPaths>();
  if (!paths) return;
  (void)spawn_detached_thread(
      clipboard::monitor::kOcrBacklogThreadName, kOcrStackBytes,
      [app, db, data_dir = paths->data_dir, created_before = std::move(created_before)] {
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kOcrBacklogNice);
        clipboard::monitor::recognise_unfinished_images(
            *db, data_dir, created_before,
            [&app](const nlohmann::ordered_json& payload) { (void)emit_history_changed(app, payload); },
            clipboard::monitor::recognize_with_image_bridge,
            [&app](const std::string& item_id) { make_card_preview(app, item_id); });
      });
}

// The copy's application went away: the copy goes back on the pasteboard (pasteboard writes are the main thread's).
void keep_copy_on_main_thread(const shell::AppHandle& app, std::string item_id) {
  app.post_to_main([app, item_id = std::move(item_id)] {
    auto db = app.try_state<persistence::DbState>();
    auto paths = app.try_state<AppPaths>();
    auto gate = app.try_state<CaptureGate>();
    auto pasteboard = app.try_state<platform::Pasteboard>();
    if (!db || !paths || !gate || !pasteboard) return;
    auto kept = commands::keep_copy_after_owner_left(item_id, *db, *paths, *gate, *pasteboard);
    if (!kept) write_stderr_line("clipboard_keep_failed: " + kept.error().display() + "\n");
  });
}

// A secret on the program's own pasteboard write was purged: the write goes if nothing replaced it.
void clear_purged_secrets_on_main_thread(const shell::AppHandle& app) {
  app.post_to_main([app] {
    auto db = app.try_state<persistence::DbState>();
    auto gate = app.try_state<CaptureGate>();
    auto pasteboard = app.try_state<platform::Pasteboard>();
    if (!db || !gate || !pasteboard) return;
    (void)commands::clear_purged_secrets(*gate, *db, *pasteboard);
  });
}

void run_monitor(const shell::AppHandle& app) {
  auto gate = require_state<CaptureGate>(app, "gate");
  if (!gate) return;
  auto db = require_state<persistence::DbState>(app, "db");
  auto paths = require_state<AppPaths>(app, "paths");
  auto pasteboard = require_state<platform::Pasteboard>(app, "pasteboard");
  auto workspace = require_state<platform::Workspace>(app, "workspace");
  if (!db || !paths || !pasteboard || !workspace) return;

  MonitorContext context{
      *pasteboard,
      *workspace,
      *db,
      *paths,
      *gate,
      [&app](const nlohmann::ordered_json& payload) { (void)emit_history_changed(app, payload); },
      [&app, db](std::string item_id, std::vector<std::uint8_t> png) {
        start_ocr_thread(app, db, std::move(item_id), std::move(png));
      },
      write_stderr_line,
      [&app](std::string item_id) { keep_copy_on_main_thread(app, std::move(item_id)); },
      [&app] { clear_purged_secrets_on_main_thread(app); },
  };
  clipboard::monitor::clipboard_monitor_loop(context);
}

}  // namespace

Result<void> emit_history_changed(const shell::AppHandle& app, const nlohmann::ordered_json& payload) {
  auto sent = app.emit_ordered(events::kHistoryChanged, payload);
  if (!sent) return fail(AppError::internal(std::move(sent.error())));
  return {};
}

void spawn_clipboard_monitor(shell::AppHandle app) {
  // Every image captured from here on is recognised by a thread of its own.
  app.state().manage<MonitorStart>(std::make_shared<MonitorStart>(MonitorStart{format_timestamp(utc_now())}));
  auto started = spawn_detached_thread(kMonitorThreadName, kMonitorStackBytes, [app] { run_monitor(app); });
  if (!started) {
    std::fprintf(stderr, "failed to spawn clipboard monitor thread: %s\n", started.error().message().c_str());
    std::abort();
  }
}

void spawn_ocr_backlog(shell::AppHandle app) {
  auto db = app.try_state<persistence::DbState>();
  auto start = app.try_state<MonitorStart>();
  if (db && start) start_ocr_backlog_thread(app, std::move(db), start->at);
}

}  // namespace quorvane::app
