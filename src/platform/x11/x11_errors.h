#pragma once

#include <cstdint>

#include "platform/x11/x11_forward.h"

namespace quorvane::platform::x11 {

// Xlib's default error handler ends the process (a requestor window that vanished mid-transfer is enough). The
// program's own connections are registered here: their errors are counted and otherwise ignored, while errors on
// any other connection (GDK's) go on to the handler that was installed before.

// Installs the process-wide handler, or installs it again when another library has replaced it since.
void install_error_handler();

// Registers and unregisters one of the program's own connections (open_display and DisplayCloser do this).
void register_connection(Display* display);
void unregister_connection(Display* display);

// Errors seen so far on a registered connection.
std::uint64_t error_count(Display* display);

}  // namespace quorvane::platform::x11
