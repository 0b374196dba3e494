#pragma once

#include <cstdint>
#include <string>

typedef struct _XDisplay Display;

namespace quorvane::platform::x11 {

// Xlib's default error handler ends the process (a requestor window that vanished mid-transfer is enough). The
// program's own connections are registered here: their errors are counted and otherwise ignored, while errors on
// any other connection (GDK's) go on to the handler that was installed before.

// Installs the process-wide handler, or installs it again when another library has replaced it since.
void install_error_handler();
void register_display(Display* display);
void unregister_display(Display* display);
// Errors seen so far on a registered connection.
std::uint64_t error_count(Display* display);

// "cannot open X display" and which one: the given name, else $DISPLAY, else that DISPLAY is not set.
std::string cannot_open_display_message(const std::string& display_name);

}  // namespace quorvane::platform::x11
