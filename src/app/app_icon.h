#pragma once

#include "shell/app_handle.h"

namespace quorvane::app {

// Sets the embedded 512 x 512 application icon on every open window. Does nothing off the main thread or when
// the icon does not decode.
void apply_app_icon(const shell::AppHandle& app);

}  // namespace quorvane::app
