#pragma once

#include "shell/app_handle.h"

namespace quorvane::app {

// Makes the embedded 512 x 512 image the application icon: the icon of every window that has none of its own.
// Does nothing off the main thread or when the image does not decode.
void apply_app_icon(const shell::AppHandle& app);

}  // namespace quorvane::app
