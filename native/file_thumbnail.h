// PNG thumbnails of image and PDF files.
#pragma once

#include "time_limit.h"

#include <optional>
#include <stop_token>
#include <string>

namespace quorvane::native {

struct PixelBox {
  int width = 0;
  int height = 0;
};

// The pixel box for a thumbnail wanted at `width` x `height` points: each side raised to at least 80 points
// (also when it is not a number) and capped at 2048, at 2 pixels per point.
PixelBox thumbnail_box(double width, double height);

// Renders the regular file at `path` into `box`, scaled to fit with its aspect ratio kept, as PNG: an image
// that GdkPixbuf loads, or the first page of a PDF on white. Nothing for other or unreadable files, for an image
// whose pixels the capture's decoders would refuse (kMaxDecodedImageBytes, judged from its header before any
// pixel is decoded), on any failure, and once `stop` is asked (the work ends at the next piece of the file).
// Blocks until done.
std::optional<Bytes> render_file_thumbnail(const std::string& path, PixelBox box, std::stop_token stop = {});

// The thumbnail of `path` (UTF-8) at `width` x `height` points, or nothing when the path is empty or not
// UTF-8, when render_file_thumbnail gives nothing, or when it takes longer than 2.5 seconds (the rendering is
// then asked to stop).
std::optional<Bytes> file_preview_png(const std::string& path, double width, double height);

}  // namespace quorvane::native
