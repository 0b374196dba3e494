#include "shell/window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <gdk/gdkx.h>

#include "shell/app_origin.h"
#include "shell/gtk_runtime.h"

namespace quorvane::shell {

namespace detail {

std::string window_closed_text(const std::string& label) { return "window `" + label + "` is closed"; }

std::expected<void, std::string> with_live_window(const std::shared_ptr<WindowState>& state,
                                                  const std::function<void(WindowState&)>& fn) {
  auto runtime = state->runtime.lock();
  if (!runtime) return std::unexpected(window_closed_text(state->label));
  bool alive = false;
  auto run = [&] {
    if (state->window == nullptr) return;
    alive = true;
    fn(*state);
  };
  if (runtime->on_main_thread()) {
    run();
  } else {
    auto done = runtime->handle().run_on_main_sync(run);
    if (!done) return std::unexpected(done.error());
  }
  if (!alive) return std::unexpected(window_closed_text(state->label));
  return {};
}

namespace {

std::shared_ptr<WindowState> find_state(Runtime& runtime, GtkWidget* widget) {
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
  runtime->report_window_event(state, event);
  return event.close_prevented() ? TRUE : FALSE;
}

gboolean on_focus(GtkWidget* widget, GdkEvent* gdk_event, gpointer data) {
  auto* runtime = static_cast<Runtime*>(data);
  auto state = find_state(*runtime, widget);
  if (!state) return FALSE;
  const bool in = gdk_event->focus_change.in != 0;
  WindowEvent event(Window(state), in ? WindowEventKind::Focused : WindowEventKind::Unfocused);
  runtime->report_window_event(state, event);
  return FALSE;
}

void on_destroy(GtkWidget* widget, gpointer data) {
  auto* runtime = static_cast<Runtime*>(data);
  auto state = find_state(*runtime, widget);
  if (!state) return;
  state->window = nullptr;
  state->web_view = nullptr;
  if (state->background != nullptr) {
    g_object_unref(state->background);
    state->background = nullptr;
  }
  bool last = false;
  {
    std::lock_guard lock(runtime->windows_mutex);
    runtime->windows.erase(state->label);
    last = runtime->windows.empty();
  }
  WindowEvent event(Window(state), WindowEventKind::Destroyed);
  runtime->report_window_event(state, event);
  if (last) runtime->request_exit(std::nullopt);
}

// Only the app's own pages may load in a web view; links to the web, mail or telephone go to the link opener.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* runtime = static_cast<Runtime*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri_text = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = uri_text != nullptr ? uri_text : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      (is_app_origin(uri) || uri == "about:blank" || uri == "about:srcdoc")) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  const bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  const guint button = webkit_navigation_action_get_mouse_button(action);
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  const bool command_or_option = (modifiers & (GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK)) != 0;
  if (clicked && button <= 1 && !command_or_option && is_openable_link(uri)) {
    for (const Plugin& plugin : runtime->plugins) {
      if (plugin.open_link && plugin.open_link(uri)) break;
    }
  }
  return TRUE;
}

// `focus: false` holds for the first showing only; later showings may take the focus again.
gboolean restore_focus_on_map(GtkWidget* widget, GdkEvent*, gpointer) {
  gtk_window_set_focus_on_map(GTK_WINDOW(widget), TRUE);
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(restore_focus_on_map), nullptr);
  return FALSE;
}

GtkWidget* refuse_new_web_view(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void apply_background(WindowState& state, Rgba color) {
  const GdkRGBA rgba{color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0};
  if (state.web_view != nullptr) webkit_web_view_set_background_color(state.web_view, &rgba);
  if (state.background == nullptr) {
    state.background = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(state.window)),
                                   GTK_STYLE_PROVIDER(state.background), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  char css[128];
  std::snprintf(css, sizeof css, "window { background-color: rgba(%u,%u,%u,%.4f); }", color.r, color.g, color.b,
                color.a / 255.0);
  gtk_css_provider_load_from_data(state.background, css, -1, nullptr);
}

}  // namespace

GdkPixbuf* icon_pixbuf(std::span<const std::uint8_t> rgba, int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  if (pixbuf == nullptr) return nullptr;
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < height; ++y) {
    std::memcpy(pixels + static_cast<std::size_t>(y) * stride, rgba.data() + static_cast<std::size_t>(y) * width * 4,
                static_cast<std::size_t>(width) * 4);
  }
  return pixbuf;
}

GdkPixbuf* window_manager_icon(GdkPixbuf* image) {
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  const int longest = std::max(width, height);
  if (longest <= kMaxWindowManagerIconSize) return GDK_PIXBUF(g_object_ref(image));
  const double scale = static_cast<double>(kMaxWindowManagerIconSize) / longest;
  return gdk_pixbuf_scale_simple(image, std::max(1, static_cast<int>(std::lround(width * scale))),
                                 std::max(1, static_cast<int>(std::lround(height * scale))), GDK_INTERP_HYPER);
}

std::expected<Window, std::string> Runtime::create_window(const WindowConfig& config) {
  if (ended.load()) return std::unexpected(std::string("the event loop has ended"));
  {
    std::lock_guard lock(windows_mutex);
    if (windows.contains(config.label)) {
      return std::unexpected("a window with label `" + config.label + "` already exists");
    }
  }
  auto window_state = std::make_shared<WindowState>();
  window_state->label = config.label;
  window_state->runtime = weak_from_this();
  window_state->shadow = config.shadow;

  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (window == nullptr) return std::unexpected(std::string("failed to create window"));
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
  gtk_window_set_focus_on_map(window, config.focus);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_resizable(window, config.resizable);
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (config.visible_on_all_workspaces) gtk_window_stick(window);
  const int width = static_cast<int>(config.width);
  const int height = static_cast<int>(config.height);
  gtk_window_set_default_size(window, width, height);
  if (config.min_width || config.min_height) {
    GdkGeometry geometry{};
    geometry.min_width = static_cast<int>(config.min_width.value_or(0));
    geometry.min_height = static_cast<int>(config.min_height.value_or(0));
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  WebKitWebView* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager", manager, nullptr));
  g_object_unref(manager);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // QUORVANE_DEVTOOLS=1 opens the inspector on demand and copies console messages to standard output.
  const bool devtools = g_getenv("QUORVANE_DEVTOOLS") != nullptr;
  webkit_settings_set_enable_developer_extras(settings, devtools);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, devtools);
  if (!config.resizable) gtk_widget_set_size_request(GTK_WIDGET(view), width, height);
  window_state->window = window;
  window_state->web_view = view;
  if (config.transparent) apply_background(*window_state, Rgba{0, 0, 0, 0});
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  attach_bridge(*this, window_state, webkit_web_view_get_user_content_manager(view));

  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus), this);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus), this);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
  if (!config.focus) g_signal_connect(window, "map-event", G_CALLBACK(restore_focus_on_map), nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "create", G_CALLBACK(refuse_new_web_view), this);

  {
    std::lock_guard lock(windows_mutex);
    windows.emplace(config.label, window_state);
  }
  webkit_web_view_load_uri(view, app_url(config.url).c_str());
  gtk_widget_show(GTK_WIDGET(view));
  gtk_widget_realize(GTK_WIDGET(window));
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
  if (config.visible) gtk_widget_show(GTK_WIDGET(window));
  return Window(window_state);
}

void Runtime::report_window_event(const std::shared_ptr<WindowState>&, WindowEvent& event) {
  if (!window_event_hook) return;
  AppHandle app = handle();
  try {
    window_event_hook(app, event);
  } catch (...) {
    std::fprintf(stderr, "quorvane shell: window-event hook failed\n");
  }
}

}  // namespace detail

namespace {

using detail::WindowState;
using detail::with_live_window;

template <class T>
std::expected<T, std::string> query(const std::shared_ptr<WindowState>& state,
                                    const std::function<T(WindowState&)>& fn) {
  T value{};
  auto done = with_live_window(state, [&](WindowState& w) { value = fn(w); });
  if (!done) return std::unexpected(done.error());
  return value;
}

}  // namespace

const std::string& Window::label() const { return state_->label; }

std::expected<bool, std::string> Window::is_visible() const {
  return query<bool>(state_, [](WindowState& w) { return gtk_widget_get_visible(GTK_WIDGET(w.window)) != 0; });
}

std::expected<bool, std::string> Window::is_focused() const {
  return query<bool>(state_, [](WindowState& w) { return gtk_window_is_active(w.window) != 0; });
}

WindowResult Window::show() const {
  return with_live_window(state_, [](WindowState& w) { gtk_widget_show(GTK_WIDGET(w.window)); });
}

WindowResult Window::hide() const {
  return with_live_window(state_, [](WindowState& w) { gtk_widget_hide(GTK_WIDGET(w.window)); });
}

WindowResult Window::set_focus() const {
  return with_live_window(state_, [](WindowState& w) {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w.window));
    guint32 time = GDK_CURRENT_TIME;
    if (gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)) time = gdk_x11_get_server_time(gdk_window);
    gtk_window_present_with_time(w.window, time);
    gtk_widget_grab_focus(GTK_WIDGET(w.web_view));
  });
}

WindowResult Window::set_always_on_top(bool on_top) const {
  return with_live_window(state_, [on_top](WindowState& w) { gtk_window_set_keep_above(w.window, on_top); });
}

WindowResult Window::minimize() const {
  return with_live_window(state_, [](WindowState& w) { gtk_window_iconify(w.window); });
}

WindowResult Window::unminimize() const {
  return with_live_window(state_, [](WindowState& w) { gtk_window_deiconify(w.window); });
}

WindowResult Window::close() const {
  return with_live_window(state_, [](WindowState& w) { gtk_window_close(w.window); });
}

WindowResult Window::set_shadow(bool shadow) const {
  return with_live_window(state_, [shadow](WindowState& w) { w.shadow = shadow; });
}

WindowResult Window::set_background_color(Rgba color) const {
  return with_live_window(state_, [color](WindowState& w) { detail::apply_background(w, color); });
}

WindowResult Window::set_size(Size size) const {
  if (size.width <= 0 || size.height <= 0) return std::unexpected(std::string("window size must be positive"));
  return with_live_window(state_, [size](WindowState& w) {
    if (!gtk_window_get_resizable(w.window)) {
      gtk_widget_set_size_request(GTK_WIDGET(w.web_view), size.width, size.height);
    }
    gtk_window_resize(w.window, size.width, size.height);
  });
}

WindowResult Window::set_position(Position position) const {
  return with_live_window(state_, [position](WindowState& w) { gtk_window_move(w.window, position.x, position.y); });
}

WindowResult Window::set_title(const std::string& title) const {
  return with_live_window(state_, [&title](WindowState& w) { gtk_window_set_title(w.window, title.c_str()); });
}

WindowResult Window::set_skip_taskbar(bool skip) const {
  return with_live_window(state_, [skip](WindowState& w) {
    gtk_window_set_skip_taskbar_hint(w.window, skip);
    gtk_window_set_skip_pager_hint(w.window, skip);
  });
}

WindowResult Window::set_visible_on_all_workspaces(bool visible) const {
  return with_live_window(state_, [visible](WindowState& w) {
    if (visible) {
      gtk_window_stick(w.window);
    } else {
      gtk_window_unstick(w.window);
    }
  });
}

WindowResult Window::set_icon(std::span<const std::uint8_t> rgba, int width, int height) const {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    return std::unexpected(std::string("icon size does not match its pixels"));
  }
  return with_live_window(state_, [&](WindowState& w) {
    GdkPixbuf* pixbuf = detail::icon_pixbuf(rgba, width, height);
    if (pixbuf == nullptr) return;
    GdkPixbuf* icon = detail::window_manager_icon(pixbuf);
    gtk_window_set_icon(w.window, icon);
    g_object_unref(icon);
    g_object_unref(pixbuf);
  });
}

std::expected<Position, std::string> Window::outer_position() const {
  return query<Position>(state_, [](WindowState& w) {
    Position p;
    gtk_window_get_position(w.window, &p.x, &p.y);
    return p;
  });
}

std::expected<Size, std::string> Window::outer_size() const {
  return query<Size>(state_, [](WindowState& w) {
    Size s;
    gtk_window_get_size(w.window, &s.width, &s.height);
    return s;
  });
}

std::expected<int, std::string> Window::scale_factor() const {
  return query<int>(state_, [](WindowState& w) { return gtk_widget_get_scale_factor(GTK_WIDGET(w.window)); });
}

void* Window::native_window() const { return state_->window; }

void* Window::native_web_view() const { return state_->web_view; }

}  // namespace quorvane::shell
