#include "shell/repaint_from_nothing.h"

#include "shell/detail/window_state.h"

namespace quorvane::shell {

namespace {

constexpr const char* kRepaintKey = "quorvane-repaint-from-nothing";

struct Repaint {
  GtkWidget* view = nullptr;
  guint timer = 0;
  bool fixed_window = false;  // a window that may not be resized, made resizable meanwhile
};

// margin 1 takes a pixel from the view, 0 gives it back. A window that may not be resized follows its view's
// size: it may be while the margin lasts, so that it keeps its own.
void set_margin(Repaint& repaint, int margin) {
  GtkWidget* view = repaint.view;
  GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(view));
  if (margin == gtk_widget_get_margin_bottom(view)) return;
  if (margin == 1 && !gtk_window_get_resizable(window)) {
    repaint.fixed_window = true;
    gtk_window_set_resizable(window, TRUE);
  }
  int width = 0, height = 0;
  gtk_widget_get_size_request(view, &width, &height);
  if (height > 0) gtk_widget_set_size_request(view, width, height + gtk_widget_get_margin_bottom(view) - margin);
  gtk_widget_set_margin_bottom(view, margin);
  if (margin == 0 && repaint.fixed_window) {
    gtk_window_set_resizable(window, FALSE);
    repaint.fixed_window = false;
  }
}

gboolean give_back(gpointer data) {
  auto* repaint = static_cast<Repaint*>(data);
  repaint->timer = 0;
  set_margin(*repaint, 0);
  return G_SOURCE_REMOVE;
}

}  // namespace

WindowResult repaint_from_nothing(const Window& window, std::chrono::milliseconds duration) {
  return detail::with_live_window(window.state(), [duration](detail::WindowState& w) {
    GtkWidget* view = GTK_WIDGET(w.web_view);
    auto* repaint = static_cast<Repaint*>(g_object_get_data(G_OBJECT(view), kRepaintKey));
    if (repaint == nullptr) {
      repaint = new Repaint{view};
      g_object_set_data_full(G_OBJECT(view), kRepaintKey, repaint, [](gpointer data) {
        auto* gone = static_cast<Repaint*>(data);
        if (gone->timer != 0) g_source_remove(gone->timer);
        delete gone;
      });
    }
    set_margin(*repaint, 1);
    if (repaint->timer != 0) g_source_remove(repaint->timer);
    repaint->timer = g_timeout_add(static_cast<guint>(duration.count()), give_back, repaint);
  });
}

}  // namespace quorvane::shell
