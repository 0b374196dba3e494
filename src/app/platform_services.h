#pragma once

#include "core/result.h"
#include "shell/app_handle.h"

namespace quorvane::app {

// Before the toolkit starts: in a Wayland session on a machine without a GPU render node (/dev/dri/renderD*),
// WebKit is told to hand its frames over in shared memory (WEBKIT_DISABLE_DMABUF_RENDERER=1): its DMA-BUF road
// then shows nothing but the page's first frame. A value the user set is kept.
void prepare_display_environment();

// Opens the desktop's pasteboard, workspace, screens, global shortcuts and keyboard on $DISPLAY and registers them
// as managed state (platform::Pasteboard, platform::Workspace, platform::Screens, also as
// platform::x11::X11Screens, platform::HotKeys, platform::Keyboard), with the file icons (platform::FileIcons) and
// launch at login (platform::LoginItems). The pasteboard hands images offered only as JPEG, WebP, BMP or GIF to the
// clipboard's transcoder, so that they read as PNG.
Result<void> register_platform_services(shell::AppHandle& app);

// Once the toolkit has opened its display: the platform's X connections, opened before it, get their error
// handler back on top of the toolkit's, which they hand the toolkit's own errors on to.
void reclaim_platform_error_handling();

// Screen points are the window shell's pixels: on a desktop that scales its windows the displays learn from the
// window `main` how many X pixels make one. Nothing changes without that window.
void match_screen_points_to_windows(shell::AppHandle& app);

}  // namespace quorvane::app
