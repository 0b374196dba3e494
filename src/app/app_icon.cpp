#include "app/app_icon.h"

#include "clipboard/image/image_decode.h"

namespace quorvane::app {

void apply_app_icon(const shell::AppHandle& app) {
  if (!app.is_main_thread()) return;
  const auto icon = clipboard::decode_png(app.context().app_icon_png);
  if (!icon) return;
  for (const auto& window : app.windows()) {
    (void)window.set_icon(icon->pixels, static_cast<int>(icon->width), static_cast<int>(icon->height));
  }
}

}  // namespace quorvane::app
