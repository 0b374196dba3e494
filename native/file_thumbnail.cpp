/*
 * Turns a file into PNG bytes of a small preview that keeps the picture's proportions. A requested
 * size in points becomes a pixel box, and the work runs under a time limit with a stop token that
 * both rendering paths check. A file whose format GdkPixbuf recognises is decoded by its loader;
 * otherwise a PDF header in the file leads to its first page being drawn with Poppler and cairo.
 * Refusals, failures and stops all come back as an empty optional, without a reason.
 */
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
#include <stop_token>
#include <vector>

#include "core/decode_limits.h"

namespace quorvane::native {
namespace {

constexpr double kMinPoints = 80.0;
constexpr double kMaxPoints = 2048.0;
constexpr double kPixelsPerPoint = 2.0;
constexpr auto kTimeLimit = std::chrono::milliseconds(2500);
// Also the most that is fed to the loader between two looks at the stop token.
constexpr std::size_t kReadPiece = 64 * 1024;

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

// Brings a side into 80 to 2048 points: 50 gives 80, 3000 gives 2048.
double points_in_range(double points) {
  if (!(points >= kMinPoints)) return kMinPoints;  // also catches NaN
  return std::min(points, kMaxPoints);
}

// stat follows symbolic links, so a link to a regular file passes, while a folder or a missing
// path does not.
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

// The size an image of width x height is decoded at: fitted into the box with its aspect ratio kept, as
// gdk_pixbuf_new_from_file_at_scale does; nothing when the capture's decoders would refuse its pixels.
struct LoaderSize {
  PixelBox box;
  bool refused = false;
};

// Called by the loader from within gdk_pixbuf_loader_write once the header gives the size. `data`
// is the LoaderSize on image_thumbnail's stack, which carries the box in and the refusal out.
void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* size = static_cast<LoaderSize*>(data);
  if (width <= 0 || height <= 0 ||
      !decode_pixel_bytes(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0)) {
    size->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);  // tells the loader to allocate nothing for the image
    return;
  }
  const PixelBox box = size->box;
  int fitted_width = box.width;
  int fitted_height = box.height;
  // Compares the two aspect ratios by cross-multiplying. A 3000 x 2000 image in a 400 x 400 box
  // gives 800,000 against 1,200,000, so the width stays 400 and the height becomes 267. Nothing
  // caps the result at the image's own size, so small images are enlarged to the box.
  if (static_cast<double>(height) * box.width > static_cast<double>(width) * box.height) {
    fitted_width = static_cast<int>(0.5 + static_cast<double>(width) * box.height / height);
  } else {
    fitted_height = static_cast<int>(0.5 + static_cast<double>(height) * box.width / width);
  }
  // A very flat image can round to zero: 10000 x 10 in a 160 x 160 box gives a height of 0, raised
  // to 1 here.
  gdk_pixbuf_loader_set_size(loader, std::max(1, fitted_width), std::max(1, fitted_height));
}

// Feeds the file to a GdkPixbuf loader piece by piece: the header's size is judged before a pixel is decoded
// (loaders that can, JPEG, decode straight at the reduced size; the others scale after decoding), and a preview
// given up (`stop`) stops between two pieces.
std::optional<Bytes> image_thumbnail(const std::string& path, PixelBox box, const std::stop_token& stop) {
  struct Close {
    void operator()(FILE* file) const noexcept { std::fclose(file); }
  };
  std::unique_ptr<FILE, Close> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  LoaderSize size{box};
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &size);
  std::vector<guchar> piece(kReadPiece);
  bool complete = true;
  GError* error = nullptr;
  for (;;) {
    // A refusal is set during the write of an earlier pass, so it is noticed here before more of
    // the file is read.
    if (stop.stop_requested() || size.refused) {
      complete = false;
      break;
    }
    const std::size_t length = std::fread(piece.data(), 1, piece.size(), file.get());
    // The end of the file leaves `complete` true; whether the image itself was whole is then for
    // the loader's close to tell.
    if (length == 0) break;
    if (!gdk_pixbuf_loader_write(loader.get(), piece.data(), length, &error)) {
      complete = false;
      break;
    }
  }
  // GLib expects an empty error pointer at the next call, so it is cleared before each reuse.
  g_clear_error(&error);
  // Closed in every case: a loader dropped unclosed complains.
  const gboolean closed = gdk_pixbuf_loader_close(loader.get(), &error);
  g_clear_error(&error);
  if (!complete || !closed || size.refused || stop.stop_requested()) return std::nullopt;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // the loader's
  if (pixbuf == nullptr) return std::nullopt;
  gchar* buffer = nullptr;
  gsize length = 0;
  const gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "png", &error, nullptr);
  g_clear_error(&error);
  // Frees the buffer on every return below; the Bytes returned are a copy of it.
  std::unique_ptr<gchar, decltype(&g_free)> owned(buffer, &g_free);
  if (!saved || buffer == nullptr || length == 0) return std::nullopt;
  return Bytes(reinterpret_cast<const std::uint8_t*>(buffer), reinterpret_cast<const std::uint8_t*>(buffer) + length);
}

// Cairo's write callback. An exception must not travel through cairo's C code, so it becomes a
// status that makes the PNG write fail.
cairo_status_t append_to_bytes(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<Bytes*>(closure)->insert(static_cast<Bytes*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    return CAIRO_STATUS_NO_MEMORY;
  }
}

std::optional<Bytes> pdf_thumbnail(const std::string& path, PixelBox box, const std::stop_token& stop) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  // Cancels the loading of the document from whichever thread requests the stop, or at once if it
  // was requested already. Declared after the cancellable, so it is unregistered before that is
  // released.
  const std::stop_callback cancel_on_stop(stop, [&cancellable] { g_cancellable_cancel(cancellable.get()); });
  GError* error = nullptr;
  GObjectPtr<PopplerDocument> document(
      poppler_document_new_from_gfile(file.get(), nullptr, cancellable.get(), &error));
  g_clear_error(&error);
  if (stop.stop_requested()) return std::nullopt;
  if (!document || poppler_document_get_n_pages(document.get()) < 1) return std::nullopt;
  GObjectPtr<PopplerPage> page(poppler_document_get_page(document.get(), 0));
  if (!page) return std::nullopt;
  double page_width = 0;
  double page_height = 0;
  poppler_page_get_size(page.get(), &page_width, &page_height);
  // Written as negations so that NaN is refused too.
  if (!(page_width > 0) || !(page_height > 0)) return std::nullopt;

  // The tighter side decides: a 595 x 842 page in a 400 x 400 box has a scale of about 0.475 and
  // becomes 283 x 400. The clamps keep a rounded side within the box and at least one pixel.
  const double scale = std::min(box.width / page_width, box.height / page_height);
  const int width = std::clamp(static_cast<int>(std::lround(page_width * scale)), 1, box.width);
  const int height = std::clamp(static_cast<int>(std::lround(page_height * scale)), 1, box.height);
  std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // Cairo reports a failed creation through the status of the object it returns, not through a
  // null pointer.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  {
    // The block destroys the context before the surface is read. A new ARGB32 surface is
    // transparent, so white is painted first to stand for the paper.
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

// Sides come out between 160 and 4096 pixels: 100 x 3000 points gives 200 x 4096.
PixelBox thumbnail_box(double width, double height) {
  return PixelBox{static_cast<int>(std::lround(points_in_range(width) * kPixelsPerPoint)),
                  static_cast<int>(std::lround(points_in_range(height) * kPixelsPerPoint))};
}

std::optional<Bytes> render_file_thumbnail(const std::string& path, PixelBox box, std::stop_token stop) {
  // Only regular files: opening a FIFO or a device could block for good.
  if (box.width < 1 || box.height < 1 || stop.stop_requested() || !is_regular_file(path)) return std::nullopt;
  // Only tells whether GdkPixbuf knows the format; the returned description belongs to GdkPixbuf
  // and is not freed.
  if (gdk_pixbuf_get_file_info(path.c_str(), nullptr, nullptr) != nullptr) return image_thumbnail(path, box, stop);
  if (looks_like_pdf(path)) return pdf_thumbnail(path, box, stop);
  return std::nullopt;
}

std::optional<Bytes> file_preview_png(const std::string& path, double width, double height) {
  // The length is passed explicitly, so a path with a NUL byte inside is refused as well.
  if (path.empty() || !g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) {
    return std::nullopt;
  }
  const PixelBox box = thumbnail_box(width, height);
  // The task holds its own copies of the path and the box, so it does not depend on the caller's
  // arguments staying alive.
  return run_with_time_limit([path, box](std::stop_token stop) { return render_file_thumbnail(path, box, stop); },
                             kTimeLimit);
}

}  // namespace quorvane::native
