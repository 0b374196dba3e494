#pragma once

#include <gtk/gtk.h>

namespace quorvane::shell::detail {

class Runtime;

// Reports `window`'s close requests, focus changes and destruction to the window-event hook; destruction also
// forgets the window and, for the last one, asks the loop to end. With `focus_on_first_map` false the first
// showing does not take the focus (later ones may). `runtime` outlives the window.
void connect_window_signals(Runtime& runtime, GtkWindow* window, bool focus_on_first_map);

}  // namespace quorvane::shell::detail
