/*
 * Turns raw RGBA pixels or PNG bytes into pixbufs and hands them to GTK as the default window
 * icons. The raw path checks the buffer's size before copying; the PNG path decodes, shrinks what
 * is too large and adds the raw icon as a second choice.
 */
#include "shell/detail/window_icons.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvane::shell::detail {

namespace {

GObjectRef<GdkPixbuf> pixbuf_of(const IconRgba& icon) {
  // icon_pixbuf copies width * height * 4 bytes without checking the span, so the size must match
  // here first: 32 x 32 needs exactly 4096 bytes.
  if (icon.width == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) return {};
  return icon_pixbuf(icon.rgba, static_cast<int>(icon.width), static_cast<int>(icon.height));
}

}  // namespace

GObjectRef<GdkPixbuf> icon_pixbuf(std::span<const std::uint8_t> rgba, int width, int height) {
  GObjectRef<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height));
  if (!pixbuf) return pixbuf;
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  for (int y = 0; y < height; ++y) {
    // Copied row by row because GdkPixbuf may pad its rows to the stride, while the source rows
    // are packed.
    std::memcpy(pixels + static_cast<std::size_t>(y) * stride, rgba.data() + static_cast<std::size_t>(y) * width * 4,
                static_cast<std::size_t>(width) * 4);
  }
  return pixbuf;
}

GObjectRef<GdkPixbuf> window_manager_icon(GdkPixbuf* image) {
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  const int longest = std::max(width, height);
  if (longest <= kMaxWindowManagerIconSize) return GObjectRef<GdkPixbuf>::share(image);
  const double scale = static_cast<double>(kMaxWindowManagerIconSize) / longest;
  // 512 x 256 gives scale 0.25 and becomes 128 x 64. The floor of 1 matters for thin images: 1000
  // x 2 would otherwise round to a height of 0.
  return GObjectRef<GdkPixbuf>(gdk_pixbuf_scale_simple(image, std::max(1, static_cast<int>(std::lround(width * scale))),
                                                       std::max(1, static_cast<int>(std::lround(height * scale))),
                                                       GDK_INTERP_HYPER));
}

void set_default_window_icon(const IconRgba& icon) {
  if (const GObjectRef<GdkPixbuf> pixbuf = pixbuf_of(icon)) gtk_window_set_default_icon(pixbuf.get());
}

bool set_default_icons_from_png(std::span<const std::uint8_t> png, const IconRgba& small) {
  const GObjectRef<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr) != 0;
  // Closed even after a failed write, since GdkPixbufLoader expects a close before its last
  // reference goes.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr) != 0;
  GdkPixbuf* image = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;  // the loader's
  if (image == nullptr) return false;
  const GObjectRef<GdkPixbuf> large = window_manager_icon(image);
  const GObjectRef<GdkPixbuf> standard = pixbuf_of(small);
  GList* icons = g_list_append(nullptr, large.get());
  if (standard) icons = g_list_append(icons, standard.get());
  gtk_window_set_default_icon_list(icons);  // takes its own references
  g_list_free(icons);
  return true;
}

}  // namespace quorvane::shell::detail
