import { describe, expect, it } from "vitest";
import { shelfKeyAction, type ShelfKeyPress, type ShelfKeyState } from "./shelfKeys";
import { arrowTarget } from "./useShelfSelection";

const press = (key: string, fields: Partial<ShelfKeyPress> = {}): ShelfKeyPress => ({
  key,
  command: false,
  alt: false,
  shift: false,
  inSearch: false,
  inTextEntry: false,
  searchSelection: false,
  ...fields,
});
const inSearch = { inSearch: true, inTextEntry: true };

const shelf: ShelfKeyState = {
  open: true,
  suspended: false,
  menuOpen: false,
  previewOpen: false,
  composerOpen: false,
  picks: 0,
  query: "",
  filtered: false,
  hasCurrent: true,
  targets: 1,
  visible: 6,
};

describe("the shelf's key table", () => {
  // [row, key press, shelf state, the action's kind (null: the key is left alone)]
  const rows: [string, ShelfKeyPress, Partial<ShelfKeyState>, string | null][] = [
    ["closed", press("Escape"), { open: false }, null],
    ["suspended", press("Enter"), { suspended: true }, null],
    ["1", press("K", { command: true }), { previewOpen: true }, "focus-search"],
    ["2", press(",", { command: true }), { composerOpen: true }, "open-settings"],
    ["3", press("Escape"), { menuOpen: true, previewOpen: true }, "close-menu"],
    ["4 Escape", press("Escape"), { previewOpen: true, picks: 2 }, "close-preview"],
    ["4 Ctrl+Return", press("Enter", { command: true }), { previewOpen: true }, "paste-preview"],
    ["4 other keys", press("ArrowRight"), { previewOpen: true }, null],
    ["5 Escape", press("Escape"), { composerOpen: true }, "close-composer"],
    ["5 other keys", press("Enter"), { composerOpen: true }, null],
    ["6 picks", press("Escape"), { picks: 2, query: "a", filtered: true }, "clear-picks"],
    ["6 query", press("Escape"), { query: "a", filtered: true }, "clear-query"],
    ["6 filters", press("Escape"), { filtered: true }, "clear-filters"],
    ["6 hide", press("Escape", inSearch), {}, "hide"],
    ["7 another text field", press("Enter", { inTextEntry: true }), {}, null],
    ["7a", press(" ", inSearch), {}, "preview"],
    ["7a typing a query", press(" ", inSearch), { query: "a" }, null],
    ["7a no current card", press(" "), { hasCurrent: false, targets: 0 }, null],
    ["7b", press("Enter"), {}, "paste"],
    ["7b no targets", press("Enter"), { hasCurrent: false, targets: 0 }, null],
    ["7c", press("c", { command: true }), {}, "copy"],
    ["7c selection in a query", press("c", { command: true, searchSelection: true, ...inSearch }), { query: "a" }, null],
    ["7c selection, empty query", press("C", { command: true, searchSelection: true, ...inSearch }), {}, "copy"],
    ["7d", press("p", { command: true }), {}, "pin"],
    ["7e", press("Backspace", { command: true }), {}, "delete"],
    ["7e no current card", press("Backspace", { command: true }), { hasCurrent: false }, null],
    ["7e in an empty search", press("Backspace", { command: true, ...inSearch }), {}, "delete"],
    ["7e outside a non-empty search", press("Backspace", { command: true }), { query: "ab" }, "delete"],
    // Inside a non-empty search the keys with which GTK's fields edit text keep that meaning.
    ["7e typing a query", press("Backspace", { command: true, ...inSearch }), { query: "ab" }, null],
    ["Ctrl+A typing a query", press("a", { command: true, ...inSearch }), { query: "ab" }, null],
    ["7g Ctrl+Right typing a query", press("ArrowRight", { command: true, ...inSearch }), { query: "ab" }, null],
    ["7g Ctrl+Shift+Left typing a query", press("ArrowLeft", { command: true, shift: true, ...inSearch }), { query: "ab" }, null],
    ["7g Ctrl+Down typing a query", press("ArrowDown", { command: true, ...inSearch }), { query: "ab" }, "move"],
    ["7g Right typing a query", press("ArrowRight", inSearch), { query: "ab" }, "move"],
    ["7f", press("3", { command: true }), {}, "paste-nth"],
    ["7g", press("ArrowDown"), {}, "move"],
    ["7g no cards", press("ArrowDown"), { visible: 0, hasCurrent: false, targets: 0 }, null],
    ["7h", press("q"), {}, "type-into-search"],
    ["7h in the search", press("q", inSearch), {}, null],
    ["7h with Alt", press("q", { alt: true }), {}, null],
  ];
  it.each(rows)("row %s", (_row, key, state, kind) => {
    expect(shelfKeyAction(key, { ...shelf, ...state })?.kind ?? null).toBe(kind);
  });

  it("passes Option on Return, the digit's place, and Command and Shift on arrows", () => {
    expect(shelfKeyAction(press("Enter", { alt: true }), shelf)).toEqual({ kind: "paste", oneByOne: true });
    expect(shelfKeyAction(press("1", { command: true }), shelf)).toEqual({ kind: "paste-nth", n: 0 });
    expect(shelfKeyAction(press("ArrowLeft", { command: true, shift: true }), shelf)).toEqual({
      kind: "move",
      key: "ArrowLeft",
      toEnd: true,
      extend: true,
    });
  });
});

describe("arrowTarget", () => {
  // [key, to the end, from, cards, columns, to]
  const moves: [Parameters<typeof arrowTarget>[0], boolean, number, number, number, number][] = [
    ["ArrowRight", false, 0, 6, 4, 1],
    ["ArrowRight", false, 5, 6, 4, 5],
    ["ArrowLeft", false, 0, 6, 4, 0],
    ["ArrowDown", false, 1, 6, 4, 5],
    ["ArrowDown", false, 3, 6, 4, 5],
    ["ArrowUp", false, 5, 6, 5, 0],
    ["ArrowUp", false, 2, 6, 4, 0],
    ["ArrowDown", true, 1, 6, 4, 5],
    ["ArrowLeft", true, 4, 6, 4, 0],
  ];
  it.each(moves)("%s (to the end: %s) from %i of %i in %i columns goes to %i", (key, toEnd, at, count, columns, to) => {
    expect(arrowTarget(key, toEnd, at, count, columns)).toBe(to);
  });
});
