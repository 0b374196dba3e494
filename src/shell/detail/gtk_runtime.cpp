/*
 * Carries out the main-loop side of the running application: tasks posted to the loop, the
 * window-event hook and the request to exit. The `ended` flag turns both posting and exit requests
 * into no-ops once it is set.
 */
#include "shell/detail/gtk_runtime.h"

#include <cstdio>

namespace quorvane::shell::detail {

namespace {

// Catches everything, because an exception must not unwind through GLib's C frames.
// G_SOURCE_REMOVE makes the task run once, after which GLib calls delete_posted.
gboolean run_posted(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  try {
    (*task)();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvane shell: posted task failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "quorvane shell: posted task failed\n");
  }
  return G_SOURCE_REMOVE;
}

void delete_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

Runtime::~Runtime() {
  std::lock_guard lock(windows_mutex);
  for (const auto& [label, window] : windows) {
    // The handlers carry this runtime as their data, so matching on it removes them and leaves
    // other handlers connected.
    if (window->window != nullptr) g_signal_handlers_disconnect_by_data(window->window, this);
    if (window->web_view != nullptr) g_signal_handlers_disconnect_by_data(window->web_view, this);
  }
}

void Runtime::post(std::function<void()> task) {
  if (ended.load()) return;
  // The idle source owns the heap copy and frees it through delete_posted even if it is removed
  // before running.
  g_idle_add_full(G_PRIORITY_HIGH_IDLE, run_posted, new std::function<void()>(std::move(task)), delete_posted);
}

void Runtime::report_window_event(WindowEvent& event) {
  if (!window_event_hook) return;
  AppHandle app = handle();
  try {
    window_event_hook(app, event);
  } catch (...) {
    std::fprintf(stderr, "quorvane shell: window-event hook failed\n");
  }
}

void Runtime::request_exit(std::optional<int> code) {
  if (ended.load()) return;
  RunEvent event(RunEventKind::ExitRequested, code);
  if (run_event_hook) {
    AppHandle app = handle();
    run_event_hook(app, event);
  }
  if (event.exit_prevented()) return;
  // The hook sees a missing code as missing; only the stored exit code turns it into 0.
  exit_code = code.value_or(0);
  gtk_main_quit();
}

}  // namespace quorvane::shell::detail
