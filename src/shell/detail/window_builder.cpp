#include "shell/detail/window_builder.h"

#include "shell/detail/app_origin.h"
#include "shell/detail/bridge.h"
#include "shell/detail/gobject_ref.h"
#include "shell/detail/gtk_runtime.h"
#include "shell/detail/navigation_policy.h"
#include "shell/detail/page_recovery.h"
#include "shell/detail/window_background.h"
#include "shell/detail/window_signals.h"

namespace quorvane::shell::detail {

namespace {

void apply_window_config(GtkWindow* window, const WindowConfig& config) {
  gtk_window_set_title(window, config.title.c_str());
  if (config.transparent) {
    GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(GTK_WIDGET(window)));
    if (visual != nullptr) gtk_widget_set_visual(GTK_WIDGET(window), visual);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  }
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
  gtk_window_set_accept_focus(window, config.focusable);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_resizable(window, config.resizable);
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (config.visible_on_all_workspaces) gtk_window_stick(window);
  gtk_window_set_default_size(window, static_cast<int>(config.width), static_cast<int>(config.height));
  if (config.min_width || config.min_height) {
    GdkGeometry geometry{};
    geometry.min_width = static_cast<int>(config.min_width.value_or(0));
    geometry.min_height = static_cast<int>(config.min_height.value_or(0));
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
}

// Some window managers (openbox) keep maximize whatever the hints say: a window that may not be maximized goes
// back to its size at once.
gboolean refuse_maximize(GtkWidget* widget, GdkEventWindowState* event, gpointer) {
  if ((event->changed_mask & event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0) {
    gtk_window_unmaximize(GTK_WINDOW(widget));
  }
  return FALSE;
}

// Window managers read what a window allows from its Motif hints: a function left out loses its title-bar button
// and its requests (a window that may not be maximized keeps its size when asked to maximize). The functions are
// listed rather than subtracted from "all", which some window managers (openbox) do not read.
void apply_window_functions(GtkWindow* window, const WindowConfig& config) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk_window == nullptr || (config.maximizable && config.minimizable && config.closable)) return;
  int functions = GDK_FUNC_MOVE;
  if (config.resizable) functions |= GDK_FUNC_RESIZE;
  if (config.maximizable) functions |= GDK_FUNC_MAXIMIZE;
  if (config.minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (config.closable) functions |= GDK_FUNC_CLOSE;
  gdk_window_set_functions(gdk_window, static_cast<GdkWMFunction>(functions));
  if (!config.maximizable) g_signal_connect(window, "window-state-event", G_CALLBACK(refuse_maximize), nullptr);
}

// The page's windows are the program's own surface, not a browser: WebKit's menu (Back, Reload, ...) never shows;
// the page draws its own menus. With the developer tools on, the menu stays for Inspect Element.
gboolean suppress_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;
}

WebKitWebView* new_web_view(WebKitWebContext* web_context, const WindowConfig& config) {
  const GObjectRef<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  WebKitWebView* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager", manager.get(), nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Painted without accelerated compositing: with it, every frame of any running animation (a blinking caret
  // included) recomposites the whole view in GL, which is software GL on most of the desktops this runs on and
  // took several cores while the shelf sat open; without it a frame repaints only the boxes that changed.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // QUORVANE_DEVTOOLS=1 opens the inspector on demand and copies console messages to standard output.
  const bool devtools = g_getenv("QUORVANE_DEVTOOLS") != nullptr;
  webkit_settings_set_enable_developer_extras(settings, devtools);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, devtools);
  if (!devtools) g_signal_connect(view, "context-menu", G_CALLBACK(suppress_context_menu), nullptr);
  if (!config.resizable) {
    gtk_widget_set_size_request(GTK_WIDGET(view), static_cast<int>(config.width), static_cast<int>(config.height));
  }
  return view;
}

}  // namespace

std::expected<Window, std::string> create_window(Runtime& runtime, const WindowConfig& config) {
  if (runtime.ended.load()) return std::unexpected(std::string("the event loop has ended"));
  {
    std::lock_guard lock(runtime.windows_mutex);
    if (runtime.windows.contains(config.label)) {
      return std::unexpected("a window with label `" + config.label + "` already exists");
    }
  }
  auto window_state = std::make_shared<WindowState>();
  window_state->label = config.label;
  window_state->runtime = runtime.weak_from_this();
  window_state->shadow = config.shadow;

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (window == nullptr) return std::unexpected(std::string("failed to create window"));
  apply_window_config(window, config);
  WebKitWebView* view = new_web_view(runtime.web_context.get(), config);
  window_state->window = window;
  window_state->web_view = view;
  if (config.transparent) apply_background(*window_state, Rgba{0, 0, 0, 0});
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  attach_bridge(runtime, window_state, webkit_web_view_get_user_content_manager(view));
  connect_window_signals(runtime, window, config.focus);
  attach_navigation_policy(runtime, view);

  {
    std::lock_guard lock(runtime.windows_mutex);
    runtime.windows.emplace(config.label, window_state);
  }
  const std::string url = app_url(config.url);
  reload_page_when_web_process_ends(view, url);
  webkit_web_view_load_uri(view, url.c_str());
  gtk_widget_show(GTK_WIDGET(view));
  gtk_widget_realize(GTK_WIDGET(window));
  apply_window_functions(window, config);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
  if (config.visible) gtk_widget_show(GTK_WIDGET(window));
  return Window(window_state);
}

}  // namespace quorvane::shell::detail
