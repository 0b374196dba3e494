// Turns a decoded screenshot into the image Tesseract reads best: dark text on white everywhere.
#pragma once

#include <memory>
#include <optional>

struct Pix;

namespace quorvane::native {

struct PixDeleter {
  void operator()(Pix* pix) const noexcept;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

struct RecognitionImage {
  PixPtr pix;     // 8-bit grey
  int scale = 1;  // pixels of `pix` per pixel of the source image
};

// Screenshots mix backgrounds of any shade and text of either polarity (light text on a dark card inside a
// light window...), which defeats a single global threshold. Each pixel is compared with the median of its
// neighbourhood, the local background, and the difference becomes ink: text of any colour on any background
// comes out dark on white. Transparent areas count as white. Images up to full-HD size are doubled so that
// small text reaches a size Tesseract reads reliably. Nothing when the image has no pixels or Leptonica fails.
std::optional<RecognitionImage> prepare_for_recognition(Pix* decoded);

}  // namespace quorvane::native
