#include "shell/drag_source.h"

#include <gtk/gtk.h>

#include <vector>

#include "shell/detail/gobject_ref.h"
#include "shell/detail/window_state.h"

namespace quorvane::shell {
namespace {

using detail::GObjectRef;
using detail::WindowState;

// One drag: the URI it offers, answered through handlers on the window until the drag ends. The drag context
// owns it; `source` is a weak pointer, cleared if the window goes first.
struct FileDrag {
  GtkWidget* source = nullptr;
  GdkDragContext* context = nullptr;
  std::string uri;
};

void answer_drag_data(GtkWidget*, GdkDragContext* context, GtkSelectionData* data, guint, guint, gpointer user) {
  auto* drag = static_cast<FileDrag*>(user);
  if (context != drag->context) return;
  gchar* uris[] = {drag->uri.data(), nullptr};
  gtk_selection_data_set_uris(data, uris);
}

void end_drag(GtkWidget* source, GdkDragContext* context, gpointer user) {
  auto* drag = static_cast<FileDrag*>(user);
  if (context != drag->context) return;
  g_signal_handlers_disconnect_by_data(source, drag);
}

void forget_drag(gpointer user) {
  auto* drag = static_cast<FileDrag*>(user);
  if (drag->source != nullptr) {
    g_signal_handlers_disconnect_by_data(drag->source, drag);
    g_object_remove_weak_pointer(G_OBJECT(drag->source), reinterpret_cast<gpointer*>(&drag->source));
  }
  delete drag;
}

GObjectRef<GdkPixbuf> decode_png(std::span<const std::uint8_t> png) {
  if (png.empty()) return {};
  GObjectRef<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return {};
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!written || !closed) return {};
  return GObjectRef<GdkPixbuf>::share(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

// Whether a mouse button is down now, as the X server knows it (not as the last event said).
bool pointer_button_held(GtkWidget* widget) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  GdkWindow* window = gtk_widget_get_window(widget);
  if (pointer == nullptr || window == nullptr) return false;
  GdkModifierType state{};
  gdk_device_get_state(pointer, window, nullptr, &state);
  constexpr guint kButtons = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;
  return (state & kButtons) != 0;
}

}  // namespace

std::expected<void, std::string> start_file_drag(const Window& window, const std::string& path,
                                                 std::span<const std::uint8_t> drag_image) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) return std::unexpected("cannot drag " + path + ": not an absolute file path");
  auto drag = std::make_unique<FileDrag>(FileDrag{nullptr, nullptr, uri});
  g_free(uri);
  const std::vector<std::uint8_t> image(drag_image.begin(), drag_image.end());
  bool held = true;
  auto done = detail::with_live_window(window.state(), [&](WindowState& w) {
    GtkWidget* source = GTK_WIDGET(w.window);
    // A drag begun with no button down would stay on the screen until the next click somewhere.
    held = pointer_button_held(source);
    if (!held) return;
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(targets, 0);
    // No event: GTK takes the pointer as it is, so the drag follows the button the user still holds.
    GdkDragContext* context = gtk_drag_begin_with_coordinates(source, targets, GDK_ACTION_COPY, 1, nullptr, -1, -1);
    gtk_target_list_unref(targets);
    if (context == nullptr) return;
    if (auto icon = decode_png(image)) {
      gtk_drag_set_icon_pixbuf(context, icon.get(), gdk_pixbuf_get_width(icon.get()) / 2,
                               gdk_pixbuf_get_height(icon.get()) / 2);
    } else {
      gtk_drag_set_icon_default(context);
    }
    FileDrag* owned = drag.release();
    owned->source = source;
    owned->context = context;
    g_object_add_weak_pointer(G_OBJECT(source), reinterpret_cast<gpointer*>(&owned->source));
    g_object_set_data_full(G_OBJECT(context), "quorvane-file-drag", owned, forget_drag);
    g_signal_connect(source, "drag-data-get", G_CALLBACK(answer_drag_data), owned);
    g_signal_connect(source, "drag-end", G_CALLBACK(end_drag), owned);
  });
  if (done && !held) return std::unexpected(std::string("no mouse button is held"));
  return done;
}

}  // namespace quorvane::shell
