import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ClipboardItem } from "../api/types";
import { installFakeShell, itemFixture, removeFakeShell, settle } from "../test/fakeShell";
import { CardContextMenu, placeMenu } from "./CardContextMenu";
import { NewClipComposer, type NewClipComposerProps } from "./NewClipComposer";
import { PreviewPanel, type PreviewPanelProps } from "./PreviewPanel";

let container: HTMLElement;
beforeEach(() => {
  container = document.createElement("div");
  document.body.appendChild(container);
});
afterEach(() => {
  render(null, container);
  container.remove();
  removeFakeShell();
});

const texts = (selector: string) => [...container.querySelectorAll(selector)].map((node) => node.textContent);
const button = (text: string) => [...container.querySelectorAll<HTMLButtonElement>("button")].find((b) => b.textContent === text)!;

describe("CardContextMenu", () => {
  const collections = [
    { id: "c1", name: "Work", color: "#ffb547", created_at: "", item_count: 0 },
    { id: "c2", name: "Home", color: "#7dd3fc", created_at: "", item_count: 0 },
  ];
  function menu(item: ClipboardItem, withCollections = collections) {
    const handlers = {
      onPaste: vi.fn(), onCopy: vi.fn(), onPin: vi.fn(), onDelete: vi.fn(), onPreview: vi.fn(),
      onOcr: vi.fn(), onCollect: vi.fn(), onClose: vi.fn(),
    };
    render(<CardContextMenu x={10} y={10} item={item} collections={withCollections} {...handlers} />, container);
    return handlers;
  }

  it.each([
    [itemFixture("t"), ["Paste ↵", "Copy Ctrl C", "Preview and edit Space", "Pin Ctrl P", "Add to Work", "Add to Home", "Delete Ctrl ⌫"], 2],
    [itemFixture("i", { kind: "image", is_pinned: true, ocr_text: "words" }), ["Paste ↵", "Copy Ctrl C", "Preview Space", "Unpin Ctrl P", "Copy text in image", "Add to Work", "Add to Home", "Delete Ctrl ⌫"], 2],
  ])("lists the entries of %j", (item, entries, separators) => {
    menu(item);
    expect(texts("[role=menuitem]")).toEqual(entries);
    expect(container.querySelectorAll("hr")).toHaveLength(separators);
  });

  it("has a single separator without collections, and each entry runs its action and then closes", () => {
    menu(itemFixture("t", { ocr_text: "x" }), []);
    expect(container.querySelectorAll("hr")).toHaveLength(1);
    render(null, container);
    const again = menu(itemFixture("t", { ocr_text: "x" }));
    const order: string[] = [];
    for (const [name, fn] of Object.entries(again)) fn.mockImplementation(() => order.push(name));
    button("Add to Home").click();
    expect(again.onCollect).toHaveBeenCalledWith("c2");
    for (const entry of ["Paste ↵", "Copy text in image", "Delete Ctrl ⌫"]) button(entry).click();
    expect(order).toEqual(["onCollect", "onClose", "onPaste", "onClose", "onOcr", "onClose", "onDelete", "onClose"]);
  });

  it.each([
    [{ x: 20, y: 30 }, { left: 8, top: 8 }, { left: 12, top: 22 }],
    [{ x: 990, y: 500 }, { left: 0, top: 0 }, { left: 772, top: 332 }],
    [{ x: 2, y: 1 }, { left: 0, top: 0 }, { left: 8, top: 8 }],
  ])("places the menu at %j inside a container at %j at %j", (anchor, origin, placed) => {
    const container = { ...origin, width: 1000, height: 560 };
    expect(placeMenu(anchor, container, { width: 220, height: 220 })).toEqual(placed);
  });
});

describe("PreviewPanel", () => {
  // The shown item as listed; the program gives `whole` (the listed item by default) for it by id.
  async function preview(item: ClipboardItem, extra: Partial<PreviewPanelProps> = {}, whole: Partial<ClipboardItem> = {}) {
    installFakeShell("main", (command, args) => {
      if (command !== "get_item" || (args as { id: string }).id !== item.id) throw "item not found";
      return { ...item, ...whole };
    });
    const props: PreviewPanelProps = {
      item, onClose: vi.fn(), onSave: vi.fn(async () => {}), onPaste: vi.fn(), onCopy: vi.fn(), onCopyOcr: vi.fn(), ...extra,
    };
    await act(async () => render(<PreviewPanel {...props} />, container));
    await settle();
    return props;
  }
  const editor = () => container.querySelector<HTMLTextAreaElement>("textarea.preview-editor")!;
  async function typeInto(text: string) {
    editor().value = text;
    await act(async () => void editor().dispatchEvent(new Event("input", { bubbles: true })));
  }

  it("edits, counts as it goes, reverts and saves the edited text", async () => {
    const props = await preview(itemFixture("t", { plain_text: "one two", source_app_name: "Terminal" }));
    expect(container.querySelector("h2")?.textContent).toBe("Text");
    expect(document.activeElement).toBe(editor());
    expect(button("Save").disabled).toBe(true);
    await typeInto("one two three");
    expect(texts(".preview-stats li")).toEqual(["From Terminal", expect.any(String), "13 chars", "3 words", "12 B"]);
    await typeInto("a");
    expect(texts(".preview-stats li").slice(2, 4)).toEqual(["1 char", "1 word"]);
    await act(async () => button("Revert").click());
    expect(editor().value).toBe("one two");
    expect(button("Revert").disabled).toBe(true);
    await typeInto("changed");
    await act(async () => button("Save").click());
    expect(props.onSave).toHaveBeenCalledWith("changed");
  });

  it("opens a long text at its top with the caret at the start, also once the whole text has come", async () => {
    const long = Array.from({ length: 300 }, (_, n) => `line ${n + 1}`).join("\n");
    await preview(itemFixture("long", { plain_text: long.slice(0, 2048) }), {}, { plain_text: long });
    expect(editor().value).toBe(long);
    expect([editor().selectionStart, editor().selectionEnd, editor().scrollTop]).toEqual([0, 0, 0]);
    expect(document.activeElement).toBe(editor());
  });

  it("saves with Ctrl+S or Cmd+S only when changed, and says Saving… while the save runs", async () => {
    let finish = () => {};
    const props = await preview(itemFixture("t", { plain_text: "a" }), {
      onSave: vi.fn(() => new Promise<void>((resolve) => (finish = resolve))),
    });
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "s", ctrlKey: true }));
    expect(props.onSave).not.toHaveBeenCalled();
    await typeInto("ab");
    const key = new KeyboardEvent("keydown", { key: "S", metaKey: true, cancelable: true });
    await act(async () => void window.dispatchEvent(key));
    expect(key.defaultPrevented).toBe(true);
    expect(props.onSave).toHaveBeenCalledWith("ab");
    expect(container.querySelector(".btn.secondary")?.textContent).toBe("Saving…");
    await act(async () => finish());
    await settle();
    expect(button("Save").disabled).toBe(false);
  });

  it("edits and saves the whole text, never the listed start of it", async () => {
    const listed = itemFixture("long", { plain_text: "start", byte_size: 5_000_000 });
    const props = await preview(listed, {}, { plain_text: "start and the rest", rich_text: "<b>start</b>" });
    expect(editor().value).toBe("start and the rest");
    await typeInto("start and the rest, edited");
    await act(async () => button("Save").click());
    expect(props.onSave).toHaveBeenCalledWith("start and the rest, edited");

    // Until the whole item has come (or when it cannot be had) the listed start is shown and cannot be changed.
    installFakeShell("main", () => new Promise(() => {}));
    render(null, container);
    await act(async () => render(<PreviewPanel {...props} item={itemFixture("other", { plain_text: "sta" })} />, container));
    expect(editor().value).toBe("sta");
    expect(editor().readOnly).toBe(true);
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "s", ctrlKey: true }));
    expect(button("Tidy").disabled).toBe(true);
    expect(props.onSave).toHaveBeenCalledTimes(1);
  });

  it("follows the stored text when it changes under the panel", async () => {
    await preview(itemFixture("t", { plain_text: "old" }));
    await typeInto("draft");
    await preview(itemFixture("t", { plain_text: "saved", content_hash: "hash-saved" }));
    expect(editor().value).toBe("saved");
  });

  it.each([
    [{ is_sensitive: true, plain_text: "sk_live_x" }, "Secret", "pre.preview-readonly", "Hidden for safety"],
    [{ kind: "image", plain_text: null, image_abs_path: "data:image/png;base64,AA", ocr_text: "hi" }, "Image", "img.preview-image", ""],
    [{ kind: "file_reference", plain_text: "/a/b.pdf" }, "File", "pre.preview-readonly", "/a/b.pdf"],
    [{ kind: "url", plain_text: "https://a.b" }, "Link", "textarea", "https://a.b"],
    [{ kind: "color", plain_text: "#fff", color_hex: "#fff" }, "Text", "textarea", "#fff"],
  ] as const)("shows %j with the heading %s", async (fields, heading, main, text) => {
    await preview(itemFixture("x", fields as Partial<ClipboardItem>));
    expect(container.querySelector("h2")?.textContent).toBe(heading);
    const shown = container.querySelector<HTMLElement>(`.preview-main ${main}`)!;
    expect((shown as HTMLTextAreaElement).value ?? shown.textContent).toBe(text);
    const editable = main === "textarea";
    expect(container.querySelector(".preview-edit-row") !== null).toBe(editable);
    expect(texts(".preview-stats li").some((stat) => stat?.endsWith(" chars"))).toBe(editable);
    expect(container.querySelector(".preview-primary")?.textContent).toBe("CopyPaste");
    expect(texts(".btn.ghost.wide")).toEqual("ocr_text" in fields ? ["Copy text in image"] : []);
  });
});

describe("NewClipComposer", () => {
  function composer(extra: Partial<NewClipComposerProps> = {}) {
    const props: NewClipComposerProps = {
      mode: "snippet", title: "", body: "", onMode: vi.fn(), onTitle: vi.fn(), onBody: vi.fn(), onCancel: vi.fn(), onSubmit: vi.fn(), ...extra,
    };
    render(<NewClipComposer {...props} />, container);
    return props;
  }

  it("shows the body only for snippets and submits on Save without leaving the page", () => {
    const props = composer({ title: "T", body: "B" });
    expect(container.querySelector<HTMLInputElement>("input")!.placeholder).toBe("Title");
    expect(container.querySelector("textarea")?.value).toBe("B");
    const submit = new Event("submit", { cancelable: true });
    container.querySelector("form")!.dispatchEvent(submit);
    expect(submit.defaultPrevented).toBe(true);
    expect(props.onSubmit).toHaveBeenCalledTimes(1);
    composer({ mode: "collection", body: "kept" });
    expect(container.querySelector<HTMLInputElement>("input")!.placeholder).toBe("Collection name");
    expect(container.querySelector("textarea")).toBeNull();
  });

  it("gives the focus back to the name field when the mode changes, so typing goes into it", async () => {
    await act(async () => void composer());
    const tab = [...container.querySelectorAll<HTMLButtonElement>(".composer-tabs .seg")][1];
    tab.focus();
    await act(async () => void composer({ mode: "collection" }));
    expect(document.activeElement).toBe(container.querySelector("input"));
  });

  it("cancels on a click on the backdrop, not on one inside the form", () => {
    const props = composer();
    container.querySelector("form")!.click();
    expect(props.onCancel).not.toHaveBeenCalled();
    container.querySelector<HTMLElement>(".new-clip-backdrop")!.click();
    expect(props.onCancel).toHaveBeenCalledTimes(1);
  });
});
