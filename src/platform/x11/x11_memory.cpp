/*
 * Keeps the XFree call here, so the header needs no Xlib.
 */
#include "platform/x11/x11_memory.h"

#include <X11/Xlib.h>

namespace quorvane::platform::x11 {

void free_x_memory(void* memory) { XFree(memory); }

}  // namespace quorvane::platform::x11
