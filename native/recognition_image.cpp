#include "recognition_image.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdlib>

namespace quorvane::native {
namespace {

// The background is the median over a window about 41 pixels wide: wider than the strokes and letter gaps of
// UI text, so that text never makes up half of it, and narrow enough to follow cards and bars.
constexpr int kBackgroundWindow = 41;
// Differences from the background are amplified so that anti-aliased and low-contrast text turns solid.
constexpr int kInkGain = 3;
// Images up to a full-HD screen (1920 x 1200) are doubled before recognition: UI text of 11 to 14 pixels then
// reads with far fewer confusions (";" as ":") and cleaner layout, for about twice the time. Larger images
// come from high-density screens, whose text is already drawn large.
constexpr long kUpscaleMaxPixels = 1920L * 1200;

PixPtr own(Pix* pix) { return PixPtr(pix); }

PixPtr flatten_to_grey(Pix* decoded) {
  PixPtr opaque;
  Pix* source = decoded;
  if (pixGetDepth(decoded) == 32 && pixGetSpp(decoded) == 4) {
    opaque = own(pixAlphaBlendUniform(decoded, 0xffffff00));
    if (!opaque) return nullptr;
    source = opaque.get();
  }
  return own(pixConvertTo8(source, 0));
}

// Median of each pixel's neighbourhood; computed at half resolution on images large enough for it.
PixPtr local_background(Pix* grey) {
  const int width = pixGetWidth(grey);
  const int height = pixGetHeight(grey);
  if (std::min(width, height) >= 2 * kBackgroundWindow) {
    PixPtr half = own(pixScaleAreaMap2(grey));
    if (!half) return nullptr;
    constexpr int kHalfWindow = (kBackgroundWindow / 2) | 1;  // odd, so that it centres on its pixel
    PixPtr median = own(pixRankFilterGray(half.get(), kHalfWindow, kHalfWindow, 0.5f));
    if (!median) return nullptr;
    return own(pixScaleGrayLI(median.get(), 2.0f, 2.0f));
  }
  int window = std::min({kBackgroundWindow, width, height});
  if (window % 2 == 0) --window;  // odd, so that the window centres on its pixel
  if (window < 1) window = 1;
  return own(pixRankFilterGray(grey, window, window, 0.5f));
}

}  // namespace

void PixDeleter::operator()(Pix* pix) const noexcept { pixDestroy(&pix); }

std::optional<RecognitionImage> prepare_for_recognition(Pix* decoded) {
  if (decoded == nullptr || pixGetWidth(decoded) <= 0 || pixGetHeight(decoded) <= 0) return std::nullopt;
  PixPtr grey = flatten_to_grey(decoded);
  if (!grey) return std::nullopt;
  PixPtr background = local_background(grey.get());
  if (!background) return std::nullopt;

  const int width = pixGetWidth(grey.get());
  const int height = pixGetHeight(grey.get());
  // The half-resolution background may be a pixel short of odd sizes; its last row and column stand in.
  const int bg_width = pixGetWidth(background.get());
  const int bg_height = pixGetHeight(background.get());
  l_uint32* grey_data = pixGetData(grey.get());
  const int grey_wpl = pixGetWpl(grey.get());
  const l_uint32* bg_data = pixGetData(background.get());
  const int bg_wpl = pixGetWpl(background.get());
  for (int y = 0; y < height; ++y) {
    l_uint32* row = grey_data + y * grey_wpl;
    const l_uint32* bg_row = bg_data + std::min(y, bg_height - 1) * bg_wpl;
    for (int x = 0; x < width; ++x) {
      const int difference = std::abs(static_cast<int>(GET_DATA_BYTE(row, x)) -
                                      static_cast<int>(GET_DATA_BYTE(bg_row, std::min(x, bg_width - 1))));
      SET_DATA_BYTE(row, x, 255 - std::min(255, difference * kInkGain));
    }
  }

  if (static_cast<long>(width) * height > kUpscaleMaxPixels) return RecognitionImage{std::move(grey), 1};
  PixPtr doubled = own(pixScaleGrayLI(grey.get(), 2.0f, 2.0f));
  if (!doubled) return std::nullopt;
  return RecognitionImage{std::move(doubled), 2};
}

}  // namespace quorvane::native
