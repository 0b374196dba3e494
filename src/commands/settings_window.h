#pragma once

#include "shell/app_context.h"

namespace quorvane::commands {

// The settings window as `open_settings_window` builds it: label `settings`, the embedded page, title
// "Quorvane", 760 x 680 (at least 680 x 560), resizable but not maximizable, opaque with the standard title bar,
// always on top, shown, focused and centred.
shell::WindowConfig settings_window_config();

}  // namespace quorvane::commands
