import { expect, it } from "vitest";
import { formatShortcut } from "./keys";

it.each([
  ["Alt+Shift+V", "Alt Shift V"],
  ["CmdOrCtrl+Shift+K", "Ctrl Shift K"],
  ["CommandOrControl+,", "Ctrl ,"],
  ["Command+K", "Ctrl K"],
  ["Meta+1", "Ctrl 1"],
  ["Control+C", "Ctrl C"],
  ["Option+↵", "Alt ↵"],
  ["alt+x", "Alt x"],
  ["shift+→", "Shift →"],
])("formatShortcut(%j) reads %j", (accelerator, caption) => {
  expect(formatShortcut(accelerator)).toBe(caption);
});
