#pragma once

#include "shell/app_context.h"

namespace quorvane::shell {

// The application context generated at build time from config/ and the built web interface (target
// quorvane_app_context). Cannot fail.
AppContext generate_context();

}  // namespace quorvane::shell
