#pragma once

#include <functional>
#include <vector>

#include "shell/window.h"

// The manners of a panel that drops from the top of the screen (the shelf) on an X11 desktop, or on a Wayland
// compositor with layer shell.

namespace quorvane::shell {

// A rectangle in window coordinates, from the window's top-left corner, in logical pixels.
struct PanelArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Floats the window above other windows on every workspace, out of task bars, pagers and window cycling, without
// decorations. On a Wayland compositor with layer shell, a window not yet shown becomes an overlay anchored at the
// top edge, centred, that takes the keyboard while it is shown.
WindowResult make_floating_panel(const Window& window);

// Puts the window's top-left corner at `position` and keeps it there at every call: marked as placed on the
// user's behalf, so that a window manager does not pull a panel wider than the screen back onto it, and sent to
// the X server each time, since the toolkit sends nothing when the position equals its last request, though the
// window manager or the user may have moved the window since.
WindowResult place_panel(const Window& window, Position position);

// Shows the window, still on every workspace.
WindowResult show_panel(const Window& window);

// Lets only the union of `area` take pointer input, as the transparent rest of the window would not on a desktop
// that blends it, and, while no compositing manager runs, also clips what the window paints to it: there its
// transparent parts would paint black over the windows below. Follows a compositing manager that starts or stops
// later.
WindowResult clip_to_panel(const Window& window, std::vector<PanelArea> area);

// On a Wayland compositor with layer shell, where a press beside the panel moves no focus away from it: while the
// window is shown, a transparent layer of its own lies over the rest of the screen, below the panel, and
// `on_press` runs on the main thread for each button pressed on it (the press goes no further). Does nothing on
// X11, which reports such presses itself; a later call replaces `on_press`.
WindowResult catch_presses_beside_panel(const Window& window, std::function<void()> on_press);

// Whether the X input focus is on the window or inside it. Unlike the toolkit's active state it does not flicker
// while a key grab (such as a global shortcut's) is active, because a grab moves no focus.
std::expected<bool, std::string> has_input_focus(const Window& window);

// Gives the window the keyboard focus on the user's behalf, past the window manager's focus-stealing
// prevention: stamps it with the server's current time as the user's last interaction and asks the window
// manager to activate it as a pager would (_NET_ACTIVE_WINDOW, source indication 2); without a window manager it
// takes the input focus itself. Within the window the web view gets the focus.
WindowResult take_focus_for_user(const Window& window);

}  // namespace quorvane::shell
