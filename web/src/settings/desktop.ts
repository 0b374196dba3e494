// What the page says about the desktop the program runs on: where a Wayland user binds the shortcut, and why
// pasting cannot post keys there.

import type { AppSettings } from "../api/types";
import { formatShortcut } from "../ui/keys";

type Desktop = Pick<AppSettings, "desktop_backend" | "desktop_name">;

/** On Wayland the compositor owns global keys: where this desktop's user binds one, and the line to add if any. */
export interface ShortcutBinding {
  where: string;
  line: string | null;
}

/** XDG_CURRENT_DESKTOP is a list split by ':'; its entries are compared without case. */
function runs(desktop: Desktop, name: string): boolean {
  return desktop.desktop_name
    .split(":")
    .some((entry) => entry.trim().toLowerCase() === name);
}

/** The binding that makes `shortcut` start the program on this Wayland desktop (a second start opens the shelf). */
export function shortcutBinding(desktop: Desktop, shortcut: string): ShortcutBinding {
  const keys = formatShortcut(shortcut).replace(/ /g, "+");
  if (runs(desktop, "sway")) {
    return {
      where: "Sway keeps global keys to itself. Add this line to ~/.config/sway/config, then run swaymsg reload:",
      line: `bindsym ${keys.replace(/\+([A-Z])$/, (_, letter: string) => `+${letter.toLowerCase()}`)} exec quorvane`,
    };
  }
  if (runs(desktop, "hyprland")) {
    const parts = keys.split("+");
    const key = parts.pop() ?? "";
    return {
      where: "Hyprland keeps global keys to itself. Add this line to ~/.config/hypr/hyprland.conf:",
      line: `bind = ${parts.map((part) => part.toUpperCase()).join(" ")}, ${key}, exec, quorvane`,
    };
  }
  if (runs(desktop, "kde")) {
    return {
      where: `Plasma keeps global keys to itself. In System Settings › Keyboard › Shortcuts, choose Add New › Command or Script, enter quorvane and give it ${formatShortcut(shortcut)}.`,
      line: null,
    };
  }
  return {
    where: `This desktop keeps global keys to itself. In its keyboard settings, make ${formatShortcut(shortcut)} run the command quorvane.`,
    line: null,
  };
}

/** Why the program may not post the paste keys here. */
export function pasteKeysMissing(desktop: Desktop): string {
  return desktop.desktop_backend === "wayland" ? "the compositor offers no virtual keyboard" : "the X server lacks XTest";
}

/** The toast of a paste that could only copy because no keys may be posted. */
export function copiedWithoutPasteKeys(desktop: Desktop): string {
  const press = `press ${formatShortcut("Command+V")} to paste`;
  return desktop.desktop_backend === "wayland" ? `Copied — ${press}` : `Copied — the X server lacks XTest: ${press}`;
}
