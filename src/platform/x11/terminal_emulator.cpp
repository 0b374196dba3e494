/*
 * Tells terminal windows apart by lower-casing both WM_CLASS strings and looking each one up in a
 * fixed table; a hit on either is enough. Only whole names match, so "XTerm" is found as xterm,
 * while a longer name such as "xterm-dev" is not.
 */
#include "platform/x11/terminal_emulator.h"

#include <algorithm>
#include <string>

#include "core/ascii.h"

namespace quorvane::platform::x11 {
namespace {

// WM_CLASS names, lower-cased, that these terminals set on their windows.
constexpr std::string_view kTerminalClasses[] = {
    "gnome-terminal",
    "gnome-terminal-server",
    "konsole",
    "xterm",
    "uxterm",
    "xfce4-terminal",
    "tilix",
    "terminator",
    "alacritty",
    "kitty",
    "org.wezfurlong.wezterm",
    "wezterm",
    "foot",
    "footclient",
    "urxvt",
    "rxvt",
    "rxvt-unicode",
};

bool names_terminal(std::string_view name) {
  const std::string lowered = ascii_lowered(name);
  return std::find(std::begin(kTerminalClasses), std::end(kTerminalClasses), lowered) != std::end(kTerminalClasses);
}

}  // namespace

bool is_terminal_emulator(std::string_view instance, std::string_view wm_class) {
  return names_terminal(instance) || names_terminal(wm_class);
}

}  // namespace quorvane::platform::x11
