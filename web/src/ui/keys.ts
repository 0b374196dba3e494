// Key captions and key tests. The interface writes its shortcuts as accelerators ("Command+K", "Alt+Shift+V");
// `formatShortcut` is the one function that turns them into what a user of this desktop reads on the keys.

const MODIFIER_CAPTIONS: [RegExp, string][] = [
  [/\b(?:CommandOrControl|CmdOrCtrl|Command|Cmd|Meta|Control|Ctrl)\b/gi, "Ctrl"],
  [/\b(?:Option|Alt)\b/gi, "Alt"],
  [/\bShift\b/gi, "Shift"],
];

/**
 * The keycap text of an accelerator: Command (or Meta, Control) reads "Ctrl", Option reads "Alt", Shift reads
 * "Shift", and every "+" becomes a blank. "Alt+Shift+V" gives "Alt Shift V"; "Command+," gives "Ctrl ,".
 */
export function formatShortcut(accelerator: string): string {
  let caption = accelerator;
  for (const [pattern, replacement] of MODIFIER_CAPTIONS) caption = caption.replace(pattern, replacement);
  return caption.replace(/\+/g, " ");
}

/** Command on a Mac keyboard, Control here: the two count alike. */
export function hasCommand(event: KeyboardEvent | MouseEvent): boolean {
  return event.metaKey || event.ctrlKey;
}

/** The target takes typed text: an input, a text area or a content-editable element. */
export function isTextEntryTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.tagName === "INPUT" || target.tagName === "TEXTAREA" || target.isContentEditable;
}

/**
 * Whether a key with Control held edits the text of a field here, as GTK's text fields have it: Ctrl+Backspace
 * and Ctrl+Delete delete a word, Ctrl+A selects everything, Ctrl+Left and Ctrl+Right (with or without Shift) move
 * by a word. Inside a field with text in it these keys keep that meaning over any shortcut.
 */
export function editsFieldText(key: string, command: boolean): boolean {
  if (!command) return false;
  if (key === "Backspace" || key === "Delete" || key === "ArrowLeft" || key === "ArrowRight") return true;
  return key.toLowerCase() === "a";
}
