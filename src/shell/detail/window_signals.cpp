/*
 * Translates a GTK window's signals into WindowEvents for the runtime, finding the window's state
 * by its widget each time and ignoring a widget that is not in the map. A close request can be
 * refused; destruction clears the shared state, removes the map entry, reports the event and only
 * then requests exit if no window is left.
 */
#include "shell/detail/window_signals.h"

#include "shell/detail/gtk_runtime.h"

namespace quorvane::shell::detail {

namespace {

std::shared_ptr<WindowState> find_state(Runtime& runtime, GtkWidget* widget) {
  // The lock covers only the search. The returned shared_ptr keeps the state alive afterwards, so
  // callers report events without holding the mutex.
  std::lock_guard lock(runtime.windows_mutex);
  for (const auto& [label, state] : runtime.windows) {
    if (GTK_WIDGET(state->window) == widget) return state;
  }
  return nullptr;
}

gboolean on_delete(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* runtime = static_cast<Runtime*>(data);
  auto state = find_state(*runtime, widget);
  if (!state) return FALSE;
  WindowEvent event(Window(state), WindowEventKind::CloseRequested);
  runtime->report_window_event(event);
  // TRUE stops GTK's default handling, which would destroy the window.
  return event.close_prevented() ? TRUE : FALSE;
}

gboolean on_focus(GtkWidget* widget, GdkEvent* gdk_event, gpointer data) {
  auto* runtime = static_cast<Runtime*>(data);
  auto state = find_state(*runtime, widget);
  if (!state) return FALSE;
  const bool in = gdk_event->focus_change.in != 0;
  WindowEvent event(Window(state), in ? WindowEventKind::Focused : WindowEventKind::Unfocused);
  runtime->report_window_event(event);
  return FALSE;
}

void on_destroy(GtkWidget* widget, gpointer data) {
  auto* runtime = static_cast<Runtime*>(data);
  auto state = find_state(*runtime, widget);
  if (!state) return;
  // Window handles can still share this state, so the pointers are cleared: with_live_window tests
  // `window` to refuse later calls.
  state->window = nullptr;
  state->web_view = nullptr;
  state->background.reset();
  state->replies.release_all();
  bool last = false;
  {
    std::lock_guard lock(runtime->windows_mutex);
    runtime->windows.erase(state->label);
    // Read under the same lock as the erase, so it describes the map just after this removal.
    last = runtime->windows.empty();
  }
  WindowEvent event(Window(state), WindowEventKind::Destroyed);
  runtime->report_window_event(event);
  if (last) runtime->request_exit(std::nullopt);
}

gboolean restore_focus_on_map(GtkWidget* widget, GdkEvent*, gpointer) {
  gtk_window_set_focus_on_map(GTK_WINDOW(widget), TRUE);
  // Disconnects itself, so only the first showing goes without the focus.
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(restore_focus_on_map), nullptr);
  return FALSE;
}

}  // namespace

void connect_window_signals(Runtime& runtime, GtkWindow* window, bool focus_on_first_map) {
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &runtime);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus), &runtime);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus), &runtime);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &runtime);
  gtk_window_set_focus_on_map(window, focus_on_first_map);
  if (!focus_on_first_map) g_signal_connect(window, "map-event", G_CALLBACK(restore_focus_on_map), nullptr);
}

}  // namespace quorvane::shell::detail
