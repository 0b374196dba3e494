#include "platform/shared/terminal_emulator.h"

#include <algorithm>
#include <string>

#include "core/ascii.h"

namespace quorvane::platform::shared {
namespace {

// WM_CLASS names (and, for Wayland, application ids), lower-cased, that these terminals set on their windows.
constexpr std::string_view kTerminalClasses[] = {
    "gnome-terminal", "gnome-terminal-server",  "konsole", "xfce4-terminal", "tilix",      "terminator", "alacritty",
    "kitty",          "org.wezfurlong.wezterm", "wezterm", "foot",           "footclient", "urxvt",      "rxvt",
    "rxvt-unicode",   "org.gnome.terminal",     "org.kde.konsole", "com.gexperts.tilix",
};

// xterm's: no key of its default translations pastes the clipboard.
constexpr std::string_view kClipboardlessTerminalClasses[] = {"xterm", "uxterm"};

template <std::size_t N>
bool names_one_of(std::string_view name, const std::string_view (&names)[N]) {
  const std::string lowered = ascii_lowered(name);
  return std::find(std::begin(names), std::end(names), lowered) != std::end(names);
}

}  // namespace

PasteChord paste_chord_for(std::string_view instance, std::string_view wm_class) {
  if (names_one_of(instance, kClipboardlessTerminalClasses) || names_one_of(wm_class, kClipboardlessTerminalClasses)) {
    return PasteChord::NoKey;
  }
  if (names_one_of(instance, kTerminalClasses) || names_one_of(wm_class, kTerminalClasses)) {
    return PasteChord::ControlShiftV;
  }
  return PasteChord::ControlV;
}

}  // namespace quorvane::platform::shared
