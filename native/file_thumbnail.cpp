#include "file_thumbnail.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <poppler.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quorvane::native {
namespace {

constexpr double kMinPoints = 80.0;
constexpr double kMaxPoints = 2048.0;
constexpr double kPixelsPerPoint = 2.0;
constexpr auto kTimeLimit = std::chrono::milliseconds(2500);

struct GObjectUnref {
  void operator()(void* object) const noexcept { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct CairoSurfaceDestroy {
  void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
};
struct CairoDestroy {
  void operator()(cairo_t* cr) const noexcept { cairo_destroy(cr); }
};

double points_in_range(double points) {
  if (!(points >= kMinPoints)) return kMinPoints;  // also catches NaN
  return std::min(points, kMaxPoints);
}

bool is_regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// PDF readers accept the header anywhere in the first kilobyte.
bool looks_like_pdf(const std::string& path) {
  struct Close {
    void operator()(FILE* file) const noexcept { std::fclose(file); }
  };
  std::unique_ptr<FILE, Close> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  char head[1024];
  const size_t length = std::fread(head, 1, sizeof head, file.get());
  const std::string_view text(head, length);
  return text.find("%PDF-") != std::string_view::npos;
}

std::optional<Bytes> image_thumbnail(const std::string& path, PixelBox box) {
  GError* error = nullptr;
  // Loaders that can (JPEG) decode straight at the reduced size.
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file_at_scale(path.c_str(), box.width, box.height, TRUE, &error));
  g_clear_error(&error);
  if (!pixbuf) return std::nullopt;
  gchar* buffer = nullptr;
  gsize size = 0;
  const gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", &error, nullptr);
  g_clear_error(&error);
  std::unique_ptr<gchar, decltype(&g_free)> owned(buffer, &g_free);
  if (!saved || buffer == nullptr || size == 0) return std::nullopt;
  return Bytes(reinterpret_cast<const std::uint8_t*>(buffer), reinterpret_cast<const std::uint8_t*>(buffer) + size);
}

cairo_status_t append_to_bytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<Bytes*>(closure)->insert(static_cast<Bytes*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

std::optional<Bytes> pdf_thumbnail(const std::string& path, PixelBox box) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GError* error = nullptr;
  GObjectPtr<PopplerDocument> document(poppler_document_new_from_gfile(file.get(), nullptr, nullptr, &error));
  g_clear_error(&error);
  if (!document || poppler_document_get_n_pages(document.get()) < 1) return std::nullopt;
  GObjectPtr<PopplerPage> page(poppler_document_get_page(document.get(), 0));
  if (!page) return std::nullopt;
  double page_width = 0;
  double page_height = 0;
  poppler_page_get_size(page.get(), &page_width, &page_height);
  if (!(page_width > 0) || !(page_height > 0)) return std::nullopt;

  const double scale = std::min(box.width / page_width, box.height / page_height);
  const int width = std::clamp(static_cast<int>(std::lround(page_width * scale)), 1, box.width);
  const int height = std::clamp(static_cast<int>(std::lround(page_height * scale)), 1, box.height);
  std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  {
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_scale(cr.get(), scale, scale);
    poppler_page_render(page.get(), cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  }
  cairo_surface_flush(surface.get());
  Bytes png;
  if (cairo_surface_write_to_png_stream(surface.get(), &append_to_bytes, &png) != CAIRO_STATUS_SUCCESS || png.empty()) {
    return std::nullopt;
  }
  return png;
}

}  // namespace

PixelBox thumbnail_box(double width, double height) {
  return PixelBox{static_cast<int>(std::lround(points_in_range(width) * kPixelsPerPoint)),
                  static_cast<int>(std::lround(points_in_range(height) * kPixelsPerPoint))};
}

std::optional<Bytes> render_file_thumbnail(const std::string& path, PixelBox box) {
  // Only regular files: opening a FIFO or a device could block for good.
  if (box.width < 1 || box.height < 1 || !is_regular_file(path)) return std::nullopt;
  if (gdk_pixbuf_get_file_info(path.c_str(), nullptr, nullptr) != nullptr) return image_thumbnail(path, box);
  if (looks_like_pdf(path)) return pdf_thumbnail(path, box);
  return std::nullopt;
}

std::optional<Bytes> file_preview_png(const std::string& path, double width, double height) {
  if (path.empty() || !g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) {
    return std::nullopt;
  }
  const PixelBox box = thumbnail_box(width, height);
  return run_with_time_limit([path, box] { return render_file_thumbnail(path, box); }, kTimeLimit);
}

}  // namespace quorvane::native
