// Images, screenshots and PDFs drawn with cairo at run time for the image bridge's tests and benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::native::testing {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
  double red = 0;
  double green = 0;
  double blue = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  Rgb color;
};

// One line of DejaVu Sans; `x`, `y` is the start of its baseline, `size` the font size in pixels.
struct TextLine {
  double x = 0;
  double y = 0;
  double size = 0;
  Rgb color;
  std::string text;
};

struct Scene {
  int width = 0;
  int height = 0;
  Rgb background;
  std::vector<Rect> rects;  // drawn first, in order
  std::vector<TextLine> lines;
};

// The scene as opaque RGB PNG bytes.
Bytes render_png(const Scene& scene);

// A one-page PDF of `width` x `height` points: `text` near its top left, a navy block over its middle half.
void write_pdf(const std::filesystem::path& path, double width, double height, const std::string& text);

void write_file(const std::filesystem::path& path, const Bytes& bytes);

// The whole content of the file at `path`.
Bytes read_file(const std::filesystem::path& path);

}  // namespace quorvane::native::testing
