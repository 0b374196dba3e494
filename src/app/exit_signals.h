#pragma once

#include "core/result.h"
#include "shell/app_handle.h"

namespace quorvane::app {

// From now on SIGTERM and SIGINT end the event loop with status 0 instead of killing the process, so that the
// store is closed on the way out. The handler only writes to a pipe; a small thread turns that into app.exit(0).
Result<void> exit_on_termination_signals(shell::AppHandle app);

}  // namespace quorvane::app
