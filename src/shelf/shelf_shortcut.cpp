/*
 * Takes shortcut events from the hot-key service, moves them to the main thread and toggles the
 * shelf on presses.
 */
#include "shelf/shelf_shortcut.h"

#include "shelf/shelf_window.h"

namespace quorvane::shelf {

void shortcut_handler(const std::shared_ptr<ShelfHost>& host, platform::HotKeyState state) {
  if (state == platform::HotKeyState::Released) return;
  if (!host->has_shelf_window()) return;
  (void)toggle_shelf(host);
}

Result<void> register_shelf_shortcut(platform::HotKeys& hot_keys, std::shared_ptr<ShelfHost> host) {
  // The stored callback shares ownership of the host, so the host lives as long as the
  // registration keeps it.
  return hot_keys.register_hot_key(kShelfShortcut, [host](platform::HotKeyState state) {
    host->post_to_main([host, state] { shortcut_handler(host, state); });
  });
}

}  // namespace quorvane::shelf
