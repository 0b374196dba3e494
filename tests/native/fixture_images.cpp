#include "fixture_images.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quorvane::native::testing {
namespace {

void set_color(cairo_t* cr, const Rgb& color) { cairo_set_source_rgb(cr, color.red, color.green, color.blue); }

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<Bytes*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Bytes render_png(const Scene& scene) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, scene.width, scene.height);
  cairo_t* cr = cairo_create(surface);
  set_color(cr, scene.background);
  cairo_paint(cr);
  for (const Rect& rect : scene.rects) {
    set_color(cr, rect.color);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr);
  }
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const TextLine& line : scene.lines) {
    set_color(cr, line.color);
    cairo_set_font_size(cr, line.size);
    cairo_move_to(cr, line.x, line.y);
    cairo_show_text(cr, line.text.c_str());
  }
  cairo_destroy(cr);
  Bytes png;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, &append, &png);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo could not encode the fixture");
  return png;
}

void write_pdf(const std::filesystem::path& path, double width, double height, const std::string& text) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 24);
  cairo_move_to(cr, 36, 60);
  cairo_show_text(cr, text.c_str());
  cairo_set_source_rgb(cr, 0, 0, 0.5);
  cairo_rectangle(cr, width / 4, height / 4, width / 2, height / 2);
  cairo_fill(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo could not write the PDF fixture");
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("could not write " + path.string());
}

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("could not read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quorvane::native::testing
