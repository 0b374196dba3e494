/*
 * Finds a file's content type through GIO and turns a type, or failing that a bare extension, into
 * PNG bytes. The second job runs from type to themed icon, to loaded image, to square canvas, to
 * encoded buffer, and ends with nullopt at the first stage that gives null. A type from
 * entry_content_type can be fed to file_type_icon_png, which alone checks for a screen. Smart
 * pointers drop the GLib references on the early returns.
 */
#include "platform/x11/theme_file_icons.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>

namespace quorvane::platform::x11 {
namespace {

struct GObjectUnref {
  void operator()(gpointer object) const noexcept {
    if (object != nullptr) g_object_unref(object);
  }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer memory) const noexcept { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

// The content type of the entry at `path`; nothing when there is no entry.
GCharPtr content_type_of_entry(const std::string& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GObjectPtr<GFileInfo> info(
      g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  if (!info) return nullptr;
  // The string belongs to info, which is released on return, so the caller gets a copy.
  const char* type = g_file_info_get_content_type(info.get());
  return GCharPtr(type != nullptr ? g_strdup(type) : nullptr);
}

// The content type GIO guesses for a file named with `extension` (leading dots dropped); nothing for an empty one.
GCharPtr content_type_of_extension(const std::string& extension) {
  const std::size_t first = extension.find_first_not_of('.');
  // Empty input and input of dots alone end here; ".txt" gives first = 1 and the name "file.txt".
  if (first == std::string::npos) return nullptr;
  const std::string name = "file." + extension.substr(first);
  return GCharPtr(g_content_type_guess(name.c_str(), nullptr, 0, nullptr));
}

// The icon drawn at size x size: the theme's image scaled to fit and centred on a transparent square.
GObjectPtr<GdkPixbuf> square_icon(GdkPixbuf* image, int size) {
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  if (width == size && height == size && gdk_pixbuf_get_has_alpha(image)) {
    // The added reference lets the result and the caller's image each drop their own.
    return GObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(image)));
  }
  GObjectPtr<GdkPixbuf> canvas(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size));
  if (!canvas) return nullptr;
  // A new pixbuf's pixels are uninitialised; zero makes them transparent.
  gdk_pixbuf_fill(canvas.get(), 0);
  // The smaller ratio keeps the whole image inside: 64 x 16 at size 32 gives scale 0.5, a drawn
  // area of 32 x 8, and offsets x = 0, y = 12.
  const double scale = std::min(static_cast<double>(size) / width, static_cast<double>(size) / height);
  // A very thin image would round down to 0 pixels, so at least one is kept.
  const int drawn_width = std::max(1, static_cast<int>(width * scale));
  const int drawn_height = std::max(1, static_cast<int>(height * scale));
  const int x = (size - drawn_width) / 2;
  const int y = (size - drawn_height) / 2;
  gdk_pixbuf_composite(image, canvas.get(), x, y, drawn_width, drawn_height, x, y, scale, scale, GDK_INTERP_BILINEAR,
                       255);
  return canvas;
}

}  // namespace

std::optional<std::string> ThemeFileIcons::entry_content_type(const std::string& path) {
  // c_str() ends at the first NUL for its readers, so such a path would be looked up as a shorter,
  // different one.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  GCharPtr type = content_type_of_entry(path);
  if (!type) return std::nullopt;
  return std::string(type.get());
}

std::optional<std::vector<std::uint8_t>> ThemeFileIcons::file_type_icon_png(
    const std::optional<std::string>& entry_type, const std::optional<std::string>& extension) {
  if (gdk_screen_get_default() == nullptr) return std::nullopt;
  GCharPtr type;
  if (entry_type) type.reset(g_strdup(entry_type->c_str()));
  if (!type && extension) type = content_type_of_extension(*extension);
  if (!type) return std::nullopt;

  GObjectPtr<GIcon> icon(g_content_type_get_icon(type.get()));
  if (!icon) return std::nullopt;
  // GTK owns the default theme, so it is not wrapped for release.
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  GObjectPtr<GtkIconInfo> info(
      gtk_icon_theme_lookup_by_gicon(theme, icon.get(), kFileIconSize, GTK_ICON_LOOKUP_FORCE_SIZE));
  if (!info) return std::nullopt;
  GObjectPtr<GdkPixbuf> image(gtk_icon_info_load_icon(info.get(), nullptr));
  if (!image) return std::nullopt;
  GObjectPtr<GdkPixbuf> drawn = square_icon(image.get(), kFileIconSize);
  if (!drawn) return std::nullopt;

  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(drawn.get(), &buffer, &size, "png", nullptr, nullptr)) return std::nullopt;
  std::vector<std::uint8_t> png(buffer, buffer + size);
  g_free(buffer);
  return png;
}

}  // namespace quorvane::platform::x11
