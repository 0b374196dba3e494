#pragma once

#include <string_view>

namespace quorvane::platform::x11 {

// True when a window's WM_CLASS (its instance or its class name, in any letter case) names a terminal emulator:
// GNOME Terminal, Konsole, xterm, XFCE Terminal, Tilix, Terminator, Alacritty, kitty, WezTerm, foot or URxvt.
// Terminals take Ctrl+V as a key for the program running in them and paste with Ctrl+Shift+V.
bool is_terminal_emulator(std::string_view instance, std::string_view wm_class);

}  // namespace quorvane::platform::x11
