#include "shell/panel_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>
#include <gtk-layer-shell/gtk-layer-shell.h>

#include <memory>

#include "shell/detail/window_state.h"

namespace quorvane::shell {

namespace {

using detail::WindowState;
using detail::with_live_window;

constexpr const char* kPanelAreaKey = "quorvane-panel-area";

using PanelAreas = std::vector<PanelArea>;

cairo_region_t* area_region(const PanelAreas& areas) {
  cairo_region_t* region = cairo_region_create();
  for (const PanelArea& area : areas) {
    const cairo_rectangle_int_t rect{area.x, area.y, area.width, area.height};
    cairo_region_union_rectangle(region, &rect);
  }
  return region;
}

// Applies the remembered area to the window's input and, without a compositing manager, to its painting.
void apply_panel_area(GtkWindow* window) {
  const auto* areas = static_cast<const PanelAreas*>(g_object_get_data(G_OBJECT(window), kPanelAreaKey));
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  if (areas == nullptr || gdk_window == nullptr) return;
  cairo_region_t* region = area_region(*areas);
  gdk_window_input_shape_combine_region(gdk_window, region, 0, 0);
  cairo_region_destroy(region);
  if (!GDK_IS_X11_WINDOW(gdk_window)) return;
  // The painting clip goes to the X server directly: set through GDK it also shrinks what the web view repaints.
  Display* display = GDK_WINDOW_XDISPLAY(gdk_window);
  const ::Window xid = GDK_WINDOW_XID(gdk_window);
  if (gdk_screen_is_composited(gdk_window_get_screen(gdk_window)) != 0) {
    XShapeCombineMask(display, xid, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  // The X server counts its own pixels, of which a scaled desktop draws several for each of the window's.
  const int scale = gdk_window_get_scale_factor(gdk_window);
  std::vector<XRectangle> rects;
  for (const PanelArea& area : *areas) {
    rects.push_back({static_cast<short>(area.x * scale), static_cast<short>(area.y * scale),
                     static_cast<unsigned short>(area.width * scale),
                     static_cast<unsigned short>(area.height * scale)});
  }
  XShapeCombineRectangles(display, xid, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet,
                          Unsorted);
}

void on_composited_changed(GdkScreen*, gpointer window) { apply_panel_area(GTK_WINDOW(window)); }

constexpr const char* kPressCatcherKey = "quorvane-press-catcher";

// The layer that lies beside a shown panel, with the callback for its presses; owned by the panel's window.
struct PressCatcher {
  GtkWidget* layer = nullptr;
  std::function<void()> on_press;

  ~PressCatcher() {
    if (layer != nullptr) gtk_widget_destroy(layer);
  }
};

gboolean on_catcher_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  // A copy: the callback may replace itself.
  const std::function<void()> on_press = static_cast<PressCatcher*>(data)->on_press;
  if (on_press) on_press();
  return TRUE;
}

gboolean on_catcher_draw(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

// A transparent layer over the whole output, below the overlay layer of the panel, taking no keyboard and
// pushing nothing aside.
GtkWidget* make_catcher_layer(PressCatcher* catcher) {
  GtkWidget* layer = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(layer);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(layer))) {
    gtk_widget_set_visual(layer, visual);
  }
  gtk_widget_set_app_paintable(layer, TRUE);
  gtk_layer_init_for_window(window);
  gtk_layer_set_namespace(window, "quorvane-shelf-beside");
  gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_TOP);
  for (GtkLayerShellEdge edge : {GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM, GTK_LAYER_SHELL_EDGE_LEFT,
                                 GTK_LAYER_SHELL_EDGE_RIGHT}) {
    gtk_layer_set_anchor(window, edge, TRUE);
  }
  gtk_layer_set_exclusive_zone(window, -1);
  gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  gtk_widget_add_events(layer, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(layer, "draw", G_CALLBACK(on_catcher_draw), nullptr);
  g_signal_connect(layer, "button-press-event", G_CALLBACK(on_catcher_press), catcher);
  return layer;
}

void on_panel_map(GtkWidget* panel, gpointer data) {
  auto* catcher = static_cast<PressCatcher*>(data);
  if (gtk_layer_is_layer_window(GTK_WINDOW(panel)) == 0) return;
  if (catcher->layer == nullptr) catcher->layer = make_catcher_layer(catcher);
  gtk_widget_show(catcher->layer);
}

void on_panel_unmap(GtkWidget*, gpointer data) {
  auto* catcher = static_cast<PressCatcher*>(data);
  if (catcher->layer != nullptr) gtk_widget_hide(catcher->layer);
}

}  // namespace

WindowResult make_floating_panel(const Window& window) {
  return with_live_window(window.state(), [](WindowState& w) {
    // A layer surface is made so before the window is realized: a window realized (but never shown) is unrealized
    // first; a window already shown stays a toplevel.
    GtkWidget* widget = GTK_WIDGET(w.window);
    if (gtk_layer_is_supported() != 0 && gtk_layer_is_layer_window(w.window) == 0 &&
        gtk_widget_get_mapped(widget) == 0) {
      if (gtk_widget_get_realized(widget) != 0) gtk_widget_unrealize(widget);
      gtk_layer_init_for_window(w.window);
      gtk_layer_set_namespace(w.window, "quorvane-shelf");
      gtk_layer_set_layer(w.window, GTK_LAYER_SHELL_LAYER_OVERLAY);
      gtk_layer_set_anchor(w.window, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
      gtk_layer_set_exclusive_zone(w.window, -1);
      gtk_layer_set_keyboard_mode(w.window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
    }
    gtk_window_set_keep_above(w.window, TRUE);
    gtk_window_stick(w.window);
    gtk_window_set_skip_taskbar_hint(w.window, TRUE);
    gtk_window_set_skip_pager_hint(w.window, TRUE);
    gtk_window_set_decorated(w.window, FALSE);
  });
}

WindowResult place_panel(const Window& window, Position position) {
  return with_live_window(window.state(), [position](WindowState& w) {
    GdkGeometry unused{};
    gtk_window_set_geometry_hints(w.window, nullptr, &unused, GDK_HINT_USER_POS);
    gtk_window_move(w.window, position.x, position.y);
    if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w.window))) {
      gdk_window_move(gdk_window, position.x, position.y);
    }
  });
}

WindowResult show_panel(const Window& window) {
  return with_live_window(window.state(), [](WindowState& w) {
    gtk_widget_show(GTK_WIDGET(w.window));
    // Once mapped, this asks the window manager itself for every desktop. GDK forgets its sticky state when a
    // window manager that keeps stickiness in _NET_WM_DESKTOP alone (openbox) rewrites _NET_WM_STATE, and would
    // map the window on the current desktop only.
    gtk_window_stick(w.window);
  });
}

WindowResult clip_to_panel(const Window& window, std::vector<PanelArea> area) {
  return with_live_window(window.state(), [&area](WindowState& w) {
    GObject* object = G_OBJECT(w.window);
    const bool first = g_object_get_data(object, kPanelAreaKey) == nullptr;
    g_object_set_data_full(object, kPanelAreaKey, new PanelAreas(std::move(area)),
                           [](gpointer data) { delete static_cast<PanelAreas*>(data); });
    if (first) {
      // Disconnected when the window goes away.
      g_signal_connect_object(gtk_widget_get_screen(GTK_WIDGET(w.window)), "composited-changed",
                              G_CALLBACK(on_composited_changed), w.window, G_CONNECT_DEFAULT);
    }
    apply_panel_area(w.window);
  });
}

WindowResult catch_presses_beside_panel(const Window& window, std::function<void()> on_press) {
  return with_live_window(window.state(), [&on_press](WindowState& w) {
    if (gtk_layer_is_supported() == 0) return;
    GObject* object = G_OBJECT(w.window);
    auto* catcher = static_cast<PressCatcher*>(g_object_get_data(object, kPressCatcherKey));
    if (catcher == nullptr) {
      catcher = new PressCatcher;
      // The layer and the handlers go with the panel's window.
      g_object_set_data_full(object, kPressCatcherKey, catcher,
                             [](gpointer data) { delete static_cast<PressCatcher*>(data); });
      g_signal_connect(w.window, "map", G_CALLBACK(on_panel_map), catcher);
      g_signal_connect(w.window, "unmap", G_CALLBACK(on_panel_unmap), catcher);
      if (gtk_widget_get_mapped(GTK_WIDGET(w.window)) != 0) on_panel_map(GTK_WIDGET(w.window), catcher);
    }
    catcher->on_press = std::move(on_press);
  });
}

std::expected<bool, std::string> has_input_focus(const Window& window) {
  bool focused = false;
  auto done = with_live_window(window.state(), [&focused](WindowState& w) {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w.window));
    if (gdk_window == nullptr || !GDK_IS_X11_WINDOW(gdk_window)) {
      focused = gtk_window_is_active(w.window) != 0;
      return;
    }
    Display* display = GDK_WINDOW_XDISPLAY(gdk_window);
    const ::Window own = GDK_WINDOW_XID(gdk_window);
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // The focus may sit on a window inside the toplevel, such as GDK's focus proxy.
    while (focus != None && focus != PointerRoot && !focused) {
      if (focus == own) {
        focused = true;
        break;
      }
      ::Window root = None;
      ::Window parent = None;
      ::Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0) break;
      // Only the parent is wanted; Xlib's list of children is freed with XFree. (The shell keeps this walk of its
      // own: it does not build on the X11 platform.)
      const std::unique_ptr<::Window, decltype(&XFree)> owned_children(children, &XFree);
      if (parent == root) break;
      focus = parent;
    }
  });
  if (!done) return std::unexpected(done.error());
  return focused;
}

WindowResult take_focus_for_user(const Window& window) {
  return with_live_window(window.state(), [](WindowState& w) {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w.window));
    if (gdk_window == nullptr || !GDK_IS_X11_WINDOW(gdk_window)) {
      gtk_window_present(w.window);
    } else {
      const guint32 time = gdk_x11_get_server_time(gdk_window);
      gdk_x11_window_set_user_time(gdk_window, time);
      GdkScreen* screen = gdk_window_get_screen(gdk_window);
      if (gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"))) {
        Display* display = GDK_WINDOW_XDISPLAY(gdk_window);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = GDK_WINDOW_XID(gdk_window);
        event.xclient.message_type =
            gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(gdk_window), "_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // source indication: a pager, i.e. on the user's behalf
        event.xclient.data.l[1] = static_cast<long>(time);
        XSendEvent(display, GDK_WINDOW_XID(gdk_screen_get_root_window(screen)), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
      } else {
        gdk_window_raise(gdk_window);
        gdk_window_focus(gdk_window, time);
      }
    }
    gtk_widget_grab_focus(GTK_WIDGET(w.web_view));
  });
}

}  // namespace quorvane::shell
