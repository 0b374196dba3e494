// The shelf's key table: what a key press means, given where it was typed and what the shelf shows. A pure
// function, so every row is tested without a page; the view carries the actions out.

import { editsFieldText, hasCommand, isTextEntryTarget } from "../ui/keys";

export type ArrowKey = "ArrowLeft" | "ArrowRight" | "ArrowUp" | "ArrowDown";

/** A key press as the table reads it. */
export interface ShelfKeyPress {
  key: string;
  /** Command or Control held. */
  command: boolean;
  alt: boolean;
  shift: boolean;
  /** Typed into the search input. */
  inSearch: boolean;
  /** Typed into a text-entry element (the search input included). */
  inTextEntry: boolean;
  /** The search input holds a text selection. */
  searchSelection: boolean;
}

/** What the shelf shows at the moment of the key press. */
export interface ShelfKeyState {
  open: boolean;
  suspended: boolean;
  menuOpen: boolean;
  previewOpen: boolean;
  composerOpen: boolean;
  picks: number;
  query: string;
  /** The library tab or the saved filter is not "all". */
  filtered: boolean;
  hasCurrent: boolean;
  /** The picks, or else the current card: what Return pastes. */
  targets: number;
  visible: number;
}

export type ShelfKeyAction =
  | { kind: "focus-search" }
  | { kind: "open-settings" }
  | { kind: "close-menu" }
  | { kind: "close-preview" }
  | { kind: "paste-preview" }
  | { kind: "close-composer" }
  | { kind: "clear-picks" }
  | { kind: "clear-query" }
  | { kind: "clear-filters" }
  | { kind: "hide" }
  | { kind: "preview" }
  | { kind: "paste"; oneByOne: boolean }
  | { kind: "copy" }
  | { kind: "pin" }
  | { kind: "delete" }
  /** Command+1 to Command+9: `n` counts from 0. */
  | { kind: "paste-nth"; n: number }
  | { kind: "move"; key: ArrowKey; toEnd: boolean; extend: boolean }
  /** A printable key typed outside any text field: the search takes it, with its default action kept. */
  | { kind: "type-into-search" };

const ARROWS = new Set<string>(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown"]);

/** The table's reading of a key event; `search` is the shelf's search input. */
export function shelfKeyPress(event: KeyboardEvent, search: HTMLInputElement | null): ShelfKeyPress {
  const inSearch = search !== null && event.target === search;
  return {
    key: event.key,
    command: hasCommand(event),
    alt: event.altKey,
    shift: event.shiftKey,
    inSearch,
    inTextEntry: isTextEntryTarget(event.target),
    searchSelection: inSearch && search.selectionStart !== search.selectionEnd,
  };
}

/** Whether the key's default action stays: every action suppresses it but typing into the search. */
export function keepsDefault(action: ShelfKeyAction): boolean {
  return action.kind === "type-into-search";
}

/** The action of a key press, or null when the shelf leaves the key alone. The first matching row wins. */
export function shelfKeyAction(press: ShelfKeyPress, state: ShelfKeyState): ShelfKeyAction | null {
  if (!state.open || state.suspended) return null;
  const { key, command } = press;
  if (command && key.toLowerCase() === "k") return { kind: "focus-search" };
  if (command && key === ",") return { kind: "open-settings" };
  if (state.menuOpen && key === "Escape") return { kind: "close-menu" };
  if (state.previewOpen) {
    if (key === "Escape") return { kind: "close-preview" };
    return command && key === "Enter" ? { kind: "paste-preview" } : null;
  }
  if (state.composerOpen) return key === "Escape" ? { kind: "close-composer" } : null;
  if (key === "Escape") return escapeAction(state);
  if (press.inTextEntry && !press.inSearch) return null;
  return gridKeyAction(press, state);
}

function escapeAction(state: ShelfKeyState): ShelfKeyAction {
  if (state.picks > 0) return { kind: "clear-picks" };
  if (state.query !== "") return { kind: "clear-query" };
  if (state.filtered) return { kind: "clear-filters" };
  return { kind: "hide" };
}

/** The keys that act on the cards, typed outside any text field or into the search. */
function gridKeyAction(press: ShelfKeyPress, state: ShelfKeyState): ShelfKeyAction | null {
  const { key, command } = press;
  const lower = key.toLowerCase();
  const typingQuery = press.inSearch && state.query !== "";
  if (typingQuery && editsFieldText(key, command)) return null; // the query's own editing keys
  if (key === " " && state.hasCurrent && !typingQuery) return { kind: "preview" };
  if (key === "Enter" && state.targets > 0) return { kind: "paste", oneByOne: press.alt };
  if (command && lower === "c" && state.hasCurrent) {
    return typingQuery && press.searchSelection ? null : { kind: "copy" }; // the browser copies the selection
  }
  if (command && lower === "p" && state.hasCurrent) return { kind: "pin" };
  if (command && key === "Backspace" && state.hasCurrent) return { kind: "delete" };
  if (command && /^[1-9]$/.test(key)) return { kind: "paste-nth", n: Number(key) - 1 };
  if (ARROWS.has(key) && state.visible > 0) {
    return { kind: "move", key: key as ArrowKey, toEnd: command, extend: press.shift };
  }
  if (key.length === 1 && key !== " " && !command && !press.alt && !press.inTextEntry) {
    return { kind: "type-into-search" };
  }
  return null;
}

/** What the view does for each action of the table. */
export type ShelfKeyRunners = { [K in ShelfKeyAction["kind"]]: (action: Extract<ShelfKeyAction, { kind: K }>) => void };
