#pragma once

#include <memory>

#include "core/result.h"
#include "platform/hot_keys.h"
#include "shelf/shelf_host.h"

namespace quorvane::shelf {

// The program's one global shortcut.
inline constexpr platform::HotKey kShelfShortcut{.control = false, .alt = true, .shift = true, .letter = 'V'};

// A press toggles the shelf (with the open delay, source "shortcut"; an opening's error is dropped); a release
// does nothing, and so does a press without the window `main`. Main thread.
void shortcut_handler(const std::shared_ptr<ShelfHost>& host, platform::HotKeyState state);

// Takes Alt+Shift+V from `hot_keys`; its events reach shortcut_handler on the main thread. Gives the service's
// error when the shortcut cannot be taken.
Result<void> register_shelf_shortcut(platform::HotKeys& hot_keys, std::shared_ptr<ShelfHost> host);

}  // namespace quorvane::shelf
