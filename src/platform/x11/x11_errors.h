#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"

typedef struct _XDisplay Display;

namespace quorvane::platform::x11 {

// Xlib's default error handler ends the process (a requestor window that vanished mid-transfer is enough). The
// program's own connections are registered here: their errors are counted and otherwise ignored, while errors on
// any other connection (GDK's) go on to the handler that was installed before.

// Installs the process-wide handler, or installs it again when another library has replaced it since.
void install_error_handler();

// Opens a connection of the program's own to `display_name` (empty: $DISPLAY), with the handler installed and the
// connection registered. Fails with "cannot open X display" and which one: the name, else $DISPLAY, else that
// DISPLAY is not set.
Result<Display*> open_display(const std::string& display_name);
// Unregisters and closes a connection from open_display.
void close_display(Display* display);

// Errors seen so far on a registered connection.
std::uint64_t error_count(Display* display);

}  // namespace quorvane::platform::x11
