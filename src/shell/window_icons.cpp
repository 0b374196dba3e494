#include "shell/window_icons.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvane::shell::detail {

namespace {

GdkPixbuf* pixbuf_of(const IconRgba& icon) {
  if (icon.width == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) return nullptr;
  return icon_pixbuf(icon.rgba, static_cast<int>(icon.width), static_cast<int>(icon.height));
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

void set_window_icon(GtkWindow* window, std::span<const std::uint8_t> rgba, int width, int height) {
  GdkPixbuf* pixbuf = icon_pixbuf(rgba, width, height);
  if (pixbuf == nullptr) return;
  GdkPixbuf* icon = window_manager_icon(pixbuf);
  gtk_window_set_icon(window, icon);
  g_object_unref(icon);
  g_object_unref(pixbuf);
}

void set_default_window_icon(const IconRgba& icon) {
  if (GdkPixbuf* pixbuf = pixbuf_of(icon)) {
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
  }
}

bool set_default_icons_from_png(std::span<const std::uint8_t> png, const IconRgba& small) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool written = gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) != 0;
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr) != 0;
  GdkPixbuf* image = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (image == nullptr) {
    g_object_unref(loader);
    return false;
  }
  GList* icons = g_list_append(nullptr, window_manager_icon(image));
  if (GdkPixbuf* pixbuf = pixbuf_of(small)) icons = g_list_append(icons, pixbuf);
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
  g_object_unref(loader);
  return true;
}

}  // namespace quorvane::shell::detail
