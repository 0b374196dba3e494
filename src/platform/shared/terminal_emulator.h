#pragma once

#include <string_view>

namespace quorvane::platform::shared {

// The keys with which a window pastes the clipboard.
enum class PasteChord {
  ControlV,       // applications in general
  ControlShiftV,  // terminal emulators, which pass Ctrl+V on to the program running in them
  NoKey,          // a stock xterm: Ctrl+Shift+V types a literal ^V and Shift+Insert pastes the primary selection
};

// The chord for a window by its WM_CLASS (its instance or its class name, in any letter case): ControlShiftV for
// GNOME Terminal, Konsole, XFCE Terminal, Tilix, Terminator, Alacritty, kitty, WezTerm, foot and URxvt; NoKey for
// xterm and uxterm; ControlV otherwise. A Wayland application id (org.gnome.Terminal, org.kde.konsole, foot, ...)
// is given as both.
PasteChord paste_chord_for(std::string_view instance, std::string_view wm_class);

}  // namespace quorvane::platform::shared
