// The window operations: each runs on the main thread against a live window.

#include "shell/window.h"

#include <gdk/gdkx.h>

#include "shell/detail/window_background.h"
#include "shell/detail/window_state.h"

namespace quorvane::shell {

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

std::expected<Position, std::string> Window::outer_position() const {
  return query<Position>(state_, [](WindowState& w) {
    Position p;
    gtk_window_get_position(w.window, &p.x, &p.y);
    return p;
  });
}

std::expected<int, std::string> Window::scale_factor() const {
  return query<int>(state_, [](WindowState& w) { return gtk_widget_get_scale_factor(GTK_WIDGET(w.window)); });
}

void* Window::native_window() const { return state_->window; }

void* Window::native_web_view() const { return state_->web_view; }

}  // namespace quorvane::shell
