import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ClipboardItem, Snippet } from "../api/types";
import { installFakeShell, itemFixture, removeFakeShell, settingsFixture, settle, type FakeShell } from "../test/fakeShell";
import { ShelfView, type ShelfViewProps } from "./ShelfView";

let container: HTMLElement;
let shell: FakeShell;

const items: ClipboardItem[] = [
  itemFixture("t1", { plain_text: "first text" }),
  itemFixture("img", { kind: "image", plain_text: null, image_abs_path: "/data/images/a.png" }),
  itemFixture("u1", { kind: "url", plain_text: "https://example.com/a", is_pinned: true }),
  itemFixture("c1", { kind: "color", plain_text: "#FF0000", color_hex: "#FF0000" }),
  itemFixture("f1", { kind: "file_reference", plain_text: "/home/a/report.pdf" }),
  itemFixture("t2", { plain_text: "second text", device_origin: "iphone" }),
];
const snippets: Snippet[] = [
  { id: "s1", title: "Sig", body: "Regards", created_at: "", updated_at: "" },
  { id: "s2", title: "Addr", body: "Road 1", created_at: "", updated_at: "" },
];

beforeEach(() => {
  container = document.createElement("div");
  document.body.appendChild(container);
});

afterEach(() => {
  render(null, container);
  container.remove();
  removeFakeShell();
  vi.useRealTimers();
});

function answer(overrides: Record<string, unknown> = {}): (command: string, args: any) => unknown {
  return (command: string, args: any) => {
    if (command in overrides) {
      const value = overrides[command];
      if (value instanceof Error) throw value.message;
      return typeof value === "function" ? value(args) : value;
    }
    switch (command) {
      case "list_history":
        return items;
      case "get_item": {
        const found: ClipboardItem | undefined = (answer(overrides)("list_history", {}) as ClipboardItem[]).find((item) => item.id === args.id);
        if (found === undefined) throw "item not found";
        return found;
      }
      case "list_snippets":
        return snippets;
      case "list_collections":
        return [{ id: "col1", name: "Work", color: "#fff", created_at: "", item_count: 0 }];
      case "paste_item":
      case "paste_items_joined":
      case "paste_items_one_by_one":
        return { pasted: true, error: null };
      default:
        return null;
    }
  };
}

async function mountShelf(overrides: Record<string, unknown> = {}, props: Partial<ShelfViewProps> = {}) {
  shell = installFakeShell("main", answer(overrides));
  const callbacks = {
    onSettings: vi.fn(async () => settingsFixture),
    onToast: vi.fn(),
    onError: vi.fn(),
    onHide: vi.fn(),
    onOpenSettings: vi.fn(),
  };
  const view = (open: boolean, extra: Partial<ShelfViewProps> = {}) => (
    <ShelfView open={open} settings={{ ...settingsFixture, onboarding_complete: true }} {...callbacks} {...props} {...extra} />
  );
  await act(async () => render(view(false), container));
  await settle();
  await act(async () => render(view(true), container));
  await settle(50);
  return { ...callbacks, rerender: (open: boolean, extra: Partial<ShelfViewProps> = {}) => act(async () => render(view(open, extra), container)) };
}

function press(key: string, init: KeyboardEventInit = {}, target: EventTarget = document.body) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  act(() => {
    target.dispatchEvent(event);
  });
  return event;
}

const search = () => container.querySelector<HTMLInputElement>(".shelf-search input")!;
const selectedIds = () => [...container.querySelectorAll(".clip-card.selected")].map((card) => card.closest("li")!.dataset.id);
const visibleIds = () => [...container.querySelectorAll(".card-strip > li")].map((li) => (li as HTMLElement).dataset.id);
const lastCall = (command: string): any => shell.invoke.mock.calls.filter(([name]) => name === command).at(-1)?.[1];
const calledCount = (command: string) => shell.invoke.mock.calls.filter(([name]) => name === command).length;

async function type(text: string) {
  for (const _ of text) {
    const input = search();
    input.value = input.value + _;
    await act(async () => {
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
  }
  await settle();
}

describe("ShelfView loading", () => {
  it("loads history, snippets and collections together, and at most once per keystroke of the search", async () => {
    await mountShelf();
    expect(visibleIds()).toEqual(["t1", "img", "u1", "c1", "f1", "t2"]);
    expect(lastCall("list_history")).toEqual({ query: null, limit: null, kind: null, origin: null, collectionId: null });
    const before = calledCount("list_history");
    await type("abc");
    // A key typed while a load runs asks for one load after it.
    expect(calledCount("list_history")).toBeGreaterThan(before);
    expect(calledCount("list_history")).toBeLessThanOrEqual(before + 3);
    expect(lastCall("list_history").query).toBe("abc");
  });

  it("shows a failed load in the banner and keeps the lists; the next load clears it", async () => {
    let fail = false;
    const view = await mountShelf({ list_history: () => (fail ? (() => { throw "database error"; })() : items) });
    fail = true;
    await act(async () => shell.fire("clipboard-history-changed", { id: "x" }));
    await settle();
    expect(view.onError).toHaveBeenLastCalledWith("database error");
    expect(visibleIds()).toHaveLength(6);
    fail = false;
    await act(async () => shell.fire("clipboard-history-changed", { id: "x" }));
    await settle();
    expect(view.onError).toHaveBeenLastCalledWith(null);
  });
});

describe("ShelfView filters", () => {
  const click = async (label: string) => {
    const button = [...container.querySelectorAll<HTMLButtonElement>(".side-item")].find((b) => b.textContent?.startsWith(label));
    await act(async () => button!.click());
    await settle();
  };

  it("narrows by library tab and by saved filter, and toggles a saved filter off again", async () => {
    await mountShelf();
    await click("Images");
    expect(visibleIds()).toEqual(["img"]);
    await click("Text");
    expect(visibleIds()).toEqual(["t1", "c1", "t2"]);
    await click("Pinned");
    expect(visibleIds()).toEqual(["u1"]);
    expect(container.querySelector(".side-item.active")?.textContent).toContain("Pinned");
    await click("iPhone");
    expect(visibleIds()).toEqual(["t2"]);
    await click("iPhone");
    expect(visibleIds()).toHaveLength(6);
  });

  it("keeps Pinned while typing but leaves Snippets for all items", async () => {
    await mountShelf();
    await click("Pinned");
    await type("e");
    expect(container.querySelector(".side-item.active")?.textContent).toContain("Pinned");
    await click("Snippets");
    expect(container.querySelectorAll(".kind-snippet")).toHaveLength(2);
    await type("x");
    expect(container.querySelector(".side-item.active")?.textContent).toContain("All items");
  });

  it("advertises in the Snippets view only the keys that act there", async () => {
    await mountShelf();
    const hints = () => [...container.querySelectorAll(".shelf-foot .hint")].map((hint) => hint.textContent);
    expect(hints()).toContain("↵Paste");
    await click("Snippets");
    expect(hints()).toEqual(["Ctrl 1–9Paste", "escAll items"]);
  });

  it("asks for the items of a chosen collection", async () => {
    await mountShelf();
    await click("Work");
    expect(lastCall("list_history").collectionId).toBe("col1");
  });
});

describe("ShelfView keyboard", () => {
  it("rows 1 and 2: Command or Control with K focuses the search, with a comma opens the settings", async () => {
    const view = await mountShelf();
    (document.activeElement as HTMLElement)?.blur();
    expect(press("K", { metaKey: true }).defaultPrevented).toBe(true);
    expect(document.activeElement).toBe(search());
    press(",", { ctrlKey: true });
    expect(view.onOpenSettings).toHaveBeenCalledTimes(1);
  });

  it("ignores keys while suspended, while closed, and when another handler took them", async () => {
    const view = await mountShelf({}, { suspended: true });
    press("Escape");
    expect(view.onHide).not.toHaveBeenCalled();
    await view.rerender(false, { suspended: false });
    press("Escape");
    const taken = new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true });
    taken.preventDefault();
    await view.rerender(true, { suspended: false });
    document.body.dispatchEvent(taken);
    expect(view.onHide).not.toHaveBeenCalled();
  });

  it("row 6: Escape clears picks, then the query, then the filters, then hides", async () => {
    const view = await mountShelf();
    press("ArrowRight", { shiftKey: true });
    await type("t");
    await act(async () => [...container.querySelectorAll<HTMLButtonElement>(".side-item")].find((b) => b.textContent?.startsWith("Images"))!.click());
    await settle();
    expect(container.querySelector(".hint-strong")?.textContent).toBe("2 selected");
    press("Escape");
    expect(container.querySelector(".hint-strong")).toBeNull();
    press("Escape");
    await settle();
    expect(search().value).toBe("");
    expect(view.onHide).not.toHaveBeenCalled();
    press("Escape");
    await settle();
    expect(container.querySelector(".side-item.active")?.textContent).toContain("All items");
    press("Escape");
    expect(view.onHide).toHaveBeenCalledTimes(1);
  });

  it("rows 7a and 7h: Space previews unless it types into a non-empty search; letters go to the search", async () => {
    await mountShelf();
    search().focus();
    expect(press(" ", {}, search()).defaultPrevented).toBe(true);
    await settle();
    expect(container.querySelector(".preview-panel")).not.toBeNull();
    press("Escape");
    await settle();
    await type("t");
    expect(press(" ", {}, search()).defaultPrevented).toBe(false);
    search().blur();
    const letter = press("q");
    expect(letter.defaultPrevented).toBe(false);
    expect(document.activeElement).toBe(search());
  });

  it("row 7b: Return pastes the current card; picked cards join with the separator, Option pastes them one by one", async () => {
    const view = await mountShelf();
    press("Enter");
    await settle();
    expect(lastCall("paste_item")).toEqual({ id: "t1" });
    expect(view.onToast).toHaveBeenLastCalledWith("Pasted");
    press("ArrowRight", { shiftKey: true });
    press("Enter");
    await settle();
    expect(lastCall("paste_items_joined")).toEqual({ ids: ["t1", "img"], separator: "newline" });
    expect(view.onToast).toHaveBeenLastCalledWith("Pasted 2 items");
    press("Enter", { altKey: true });
    await settle();
    expect(lastCall("paste_items_one_by_one")).toEqual({ ids: ["t1", "img"] });
    expect(view.onToast).toHaveBeenLastCalledWith("Pasted the first of 2 items");
  });

  it.each([
    [{ pasted: false, error: "accessibility_permission_required" }, "x11", "Copied — the X server lacks XTest: press Ctrl V to paste"],
    [{ pasted: false, error: "accessibility_permission_required" }, "wayland", "Copied — press Ctrl V to paste"],
    [
      { pasted: false, error: "paste_target_unavailable" },
      "wayland",
      "Copied — not pasted: that window is no longer in front or takes no paste key",
    ],
    [{ pasted: false, error: "paste_failed" }, "x11", "Copied"],
  ])("row 7b: a paste that only copied says so (%j on %s)", async (outcome, backend, toast) => {
    const settings = { ...settingsFixture, onboarding_complete: true, desktop_backend: backend as "x11" | "wayland" };
    const view = await mountShelf({ paste_item: outcome }, { settings });
    press("Enter");
    await settle();
    expect(view.onToast).toHaveBeenLastCalledWith(toast);
  });

  it("row 7c: Command+C copies the current card, except a selection in a non-empty search", async () => {
    const view = await mountShelf();
    expect(press("c", { ctrlKey: true }).defaultPrevented).toBe(true);
    await settle();
    expect(lastCall("copy_item_to_clipboard")).toEqual({ id: "t1" });
    expect(view.onToast).toHaveBeenLastCalledWith("Copied");
    await type("te");
    search().setSelectionRange(0, 2);
    expect(press("c", { metaKey: true }, search()).defaultPrevented).toBe(false);
    expect(calledCount("copy_item_to_clipboard")).toBe(1);
  });

  it("rows 7d and 7e: Command+P toggles the pin, Command+Backspace deletes and selects the next card", async () => {
    const view = await mountShelf();
    press("p", { metaKey: true });
    await settle();
    expect(lastCall("set_item_pinned")).toEqual({ id: "t1", pinned: true });
    expect(view.onToast).toHaveBeenLastCalledWith("Pinned");
    press("ArrowRight");
    press("ArrowRight");
    press("p", { ctrlKey: true });
    await settle();
    expect(lastCall("set_item_pinned")).toEqual({ id: "u1", pinned: false });
    expect(view.onToast).toHaveBeenLastCalledWith("Unpinned");
    press("Backspace", { ctrlKey: true });
    await settle();
    expect(lastCall("delete_item")).toEqual({ id: "u1" });
    expect(selectedIds()).toEqual(["c1"]);
  });

  it("row 7e: Ctrl+Backspace in a search box with a query deletes a word of it, never the card", async () => {
    await mountShelf();
    await type("ab");
    expect(press("Backspace", { ctrlKey: true }, search()).defaultPrevented).toBe(false);
    await settle();
    expect(calledCount("delete_item")).toBe(0);
  });

  it("row 7e: deleting the last card selects the one before it; a failure goes to the banner", async () => {
    await mountShelf();
    press("ArrowRight", { metaKey: true });
    press("Backspace", { metaKey: true });
    await settle();
    expect(selectedIds()).toEqual(["f1"]);
    const failing = await mountShelf({ delete_item: new Error("item not found") });
    press("Backspace", { metaKey: true });
    await settle();
    expect(failing.onError).toHaveBeenLastCalledWith("item not found");
  });

  it("row 7f: Command+digit pastes that visible card, or that snippet under Snippets; nothing past the end", async () => {
    await mountShelf();
    press("3", { ctrlKey: true });
    await settle();
    expect(lastCall("paste_item")).toEqual({ id: "u1" });
    press("9", { ctrlKey: true });
    await settle();
    expect(calledCount("paste_item")).toBe(1);
    await act(async () => [...container.querySelectorAll<HTMLButtonElement>(".side-item")].find((b) => b.textContent?.startsWith("Snippets"))!.click());
    await settle();
    press("2", { metaKey: true });
    await settle();
    expect(lastCall("paste_snippet")).toEqual({ id: "s2" });
  });

  it("row 7: keys in another text field are left to it", async () => {
    await mountShelf();
    const other = document.createElement("textarea");
    container.appendChild(other);
    expect(press("Enter", {}, other).defaultPrevented).toBe(false);
    expect(calledCount("paste_item")).toBe(0);
  });

  it("row 7g: arrows move by one across and by the grid's column count up and down; Command jumps to the ends", async () => {
    await mountShelf();
    container.querySelector<HTMLElement>(".card-strip")!.style.gridTemplateColumns = "10px 10px 10px 10px 10px";
    press("ArrowDown");
    expect(selectedIds()).toEqual(["t2"]);
    press("ArrowDown");
    expect(selectedIds()).toEqual(["t2"]);
    press("ArrowLeft");
    expect(selectedIds()).toEqual(["f1"]);
    press("ArrowUp");
    expect(selectedIds()).toEqual(["t1"]);
    press("ArrowRight", { metaKey: true });
    expect(selectedIds()).toEqual(["t2"]);
    press("ArrowLeft", { ctrlKey: true });
    expect(selectedIds()).toEqual(["t1"]);
    container.querySelector<HTMLElement>(".card-strip")!.style.gridTemplateColumns = "";
    press("ArrowDown");
    expect(selectedIds()).toEqual(["f1"]);
  });

  it("row 7g with Shift picks the current card and the target in order, without repeats", async () => {
    await mountShelf();
    press("ArrowRight", { shiftKey: true });
    press("ArrowRight", { shiftKey: true });
    press("ArrowLeft", { shiftKey: true });
    const badges = [...container.querySelectorAll(".pick-badge")].map((badge) => [
      badge.closest("li")!.dataset.id,
      badge.textContent,
    ]);
    expect(badges).toEqual([
      ["t1", "1"],
      ["img", "2"],
      ["u1", "3"],
    ]);
  });
});

describe("ShelfView opening", () => {
  it("resets picks and the selection at every opening and keeps the query", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const view = await mountShelf();
    press("ArrowRight", { shiftKey: true });
    await type("t");
    await view.rerender(false);
    await view.rerender(true);
    await settle(60);
    expect(container.querySelector(".pick-badge")).toBeNull();
    expect(search().value).toBe("t");
    expect(document.activeElement).toBe(search());
  });

  it("keeps the cards' times fresh while it stays open", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const copied = new Date(Date.now() - 50_000).toISOString();
    await mountShelf({ list_history: [itemFixture("t1", { last_copied_at: copied })] });
    const time = () => container.querySelector(".card-time")?.textContent;
    expect(time()).toBe("50s ago");
    await act(async () => void vi.advanceTimersByTime(61_000));
    expect(time()).toBe("2m ago");
  });

  it("shows the empty states: nothing copied yet, nothing matching, no snippets", async () => {
    await mountShelf({ list_history: [], list_snippets: [] });
    expect(container.querySelector(".empty h2")?.textContent).toBe("Copy something — it lands here");
    expect(container.querySelector(".empty .keycap")?.textContent).toBe("Alt Shift V");
    await type("zz");
    expect(container.querySelector(".empty h2")?.textContent).toBe("Nothing matches “zz”");
    await act(async () => [...container.querySelectorAll<HTMLButtonElement>(".side-item")].find((b) => b.textContent?.startsWith("Snippets"))!.click());
    await settle();
    expect(container.querySelector(".empty h2")?.textContent).toBe("No snippets yet");
  });
});

describe("ShelfView composer and preview", () => {
  const field = (selector: string) => container.querySelector<HTMLInputElement>(selector)!;
  async function fill(selector: string, value: string) {
    field(selector).value = value;
    await act(async () => void field(selector).dispatchEvent(new Event("input", { bubbles: true })));
  }
  const submit = () => act(async () => void field("form.composer").dispatchEvent(new Event("submit", { cancelable: true })));

  it("saves a snippet with trimmed fields only when both are filled", async () => {
    const view = await mountShelf();
    await act(async () => container.querySelector<HTMLButtonElement>(".side-new")!.click());
    await fill(".composer input", "  Sig ");
    await submit();
    expect(calledCount("create_snippet")).toBe(0);
    await fill(".composer textarea", " Regards\n ");
    await submit();
    await settle();
    expect(lastCall("create_snippet")).toEqual({ draft: { title: "Sig", body: "Regards" } });
    expect(view.onToast).toHaveBeenLastCalledWith("Snippet saved");
    expect(container.querySelector(".composer")).toBeNull();
  });

  it("creates a collection in the next palette colour and keeps the body for the next snippet", async () => {
    const view = await mountShelf();
    await act(async () => container.querySelector<HTMLButtonElement>(".side-new")!.click());
    await fill(".composer textarea", "body kept");
    await act(async () => [...container.querySelectorAll<HTMLButtonElement>(".composer-tabs .seg")][1].click());
    await fill(".composer input", "   ");
    await submit();
    expect(calledCount("create_collection")).toBe(0);
    await fill(".composer input", " Travel ");
    await submit();
    await settle();
    expect(lastCall("create_collection")).toEqual({ draft: { name: "Travel", color: "#7dd3fc" } });
    expect(view.onToast).toHaveBeenLastCalledWith("Collection created");
    await act(async () => container.querySelector<HTMLButtonElement>(".side-new")!.click());
    expect(field(".composer textarea").value).toBe("body kept");
  });

  it("saves an edit through update_item_text, reloads, and pastes the preview with Ctrl+Return", async () => {
    let text = "first text";
    const view = await mountShelf({
      list_history: () => [itemFixture("t1", { plain_text: text, content_hash: `hash of ${text}` }), ...items.slice(1)],
      update_item_text: (args: { text: string }) => ((text = args.text), null),
    });
    press(" ");
    await settle();
    await fill(".preview-editor", "edited text");
    await act(async () => [...container.querySelectorAll<HTMLButtonElement>(".preview-edit-row button")][2].click());
    await settle();
    expect(lastCall("update_item_text")).toEqual({ id: "t1", text: "edited text" });
    expect(view.onToast).toHaveBeenLastCalledWith("Saved");
    expect(field(".preview-editor").value).toBe("edited text");
    expect([...container.querySelectorAll<HTMLButtonElement>(".preview-edit-row button")][2].disabled).toBe(true);
    press("Enter", { ctrlKey: true });
    await settle();
    expect(lastCall("paste_item")).toEqual({ id: "t1" });
    press("Escape");
    await settle();
    expect(container.querySelector(".preview-panel")).toBeNull();
    expect(container.querySelector(".card-strip")).not.toBeNull();
  });

  it("runs the context menu's actions on its card", async () => {
    const view = await mountShelf();
    const card = container.querySelectorAll<HTMLElement>(".clip-card")[1];
    await act(async () => void card.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 5, clientY: 5 })));
    const entry = (text: string) => [...container.querySelectorAll<HTMLButtonElement>(".context-menu button")].find((b) => b.textContent?.startsWith(text))!;
    await act(async () => entry("Add to Work").click());
    await settle();
    expect(lastCall("add_to_collection")).toEqual({ collectionId: "col1", itemId: "img" });
    expect(view.onToast).toHaveBeenLastCalledWith("Added to collection");
    expect(container.querySelector(".context-menu")).toBeNull();
  });
});
