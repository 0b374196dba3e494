import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, removeFakeShell } from "../test/fakeShell";
import { CommandClient as C, NO_SHELL_ERROR, invoke, type CommandArgs, type CommandName } from "./commands";

afterEach(removeFakeShell);

// One call per command, leaving every optional argument out: the exact object the shell must receive.
const everyCommand: { [K in CommandName]: [call: () => Promise<unknown>, sent: CommandArgs<K>] } = {
  list_history: [() => C.listHistory(), { query: null, limit: null, kind: null, origin: null, collectionId: null }],
  list_pinned: [() => C.listPinned(), { limit: null }],
  get_item: [() => C.getItem("i1"), { id: "i1" }],
  set_item_pinned: [() => C.setItemPinned("i1", false), { id: "i1", pinned: false }],
  delete_item: [() => C.deleteItem(""), { id: "" }],
  clear_unpinned_history: [() => C.clearUnpinnedHistory(), {}],
  purge_secrets: [() => C.purgeSecrets(), {}],
  update_item_text: [() => C.updateItemText("i1", "new text"), { id: "i1", text: "new text" }],
  mask_secret_text: [() => C.maskSecretText("sk-123"), { text: "sk-123" }],
  copy_item_to_clipboard: [() => C.copyItemToClipboard("i1"), { id: "i1" }],
  copy_ocr_text: [() => C.copyOcrText("i1"), { id: "i1" }],
  paste_item: [() => C.pasteItem("i1"), { id: "i1" }],
  paste_items_joined: [() => C.pasteItemsJoined(["a", "b"]), { ids: ["a", "b"], separator: null }],
  paste_items_one_by_one: [() => C.pasteItemsOneByOne(["a"]), { ids: ["a"] }],
  paste_next_queued: [() => C.pasteNextQueued(), {}],
  list_snippets: [() => C.listSnippets(), {}],
  create_snippet: [() => C.createSnippet({ title: "Sig", body: "Regards" }), { draft: { title: "Sig", body: "Regards" } }],
  update_snippet: [() => C.updateSnippet("s1", { title: "T", body: "B" }), { id: "s1", draft: { title: "T", body: "B" } }],
  delete_snippet: [() => C.deleteSnippet("s1"), { id: "s1" }],
  copy_snippet: [() => C.copySnippet("s1"), { id: "s1" }],
  paste_snippet: [() => C.pasteSnippet("s1"), { id: "s1" }],
  list_collections: [() => C.listCollections(), {}],
  create_collection: [() => C.createCollection({ name: "Work" }), { draft: { name: "Work", color: null } }],
  delete_collection: [() => C.deleteCollection("c1"), { id: "c1" }],
  add_to_collection: [() => C.addToCollection("c1", "i1"), { collectionId: "c1", itemId: "i1" }],
  remove_from_collection: [() => C.removeFromCollection("c1", "i1"), { collectionId: "c1", itemId: "i1" }],
  get_app_settings: [() => C.getAppSettings(), {}],
  update_app_settings: [() => C.updateAppSettings({ darkness: 40 }), { patch: { darkness: 40 } }],
  complete_onboarding: [() => C.completeOnboarding(), {}],
  get_capture_enabled: [() => C.getCaptureEnabled(), {}],
  set_capture_enabled: [() => C.setCaptureEnabled(true), { enabled: true }],
  resolve_media_path: [() => C.resolveMediaPath("images/x.png"), { relativePath: "images/x.png" }],
  file_preview: [() => C.filePreview("/tmp/a.pdf"), { path: "/tmp/a.pdf" }],
  file_type_icon: [() => C.fileTypeIcon(), { path: null, name: null }],
  start_item_drag: [() => C.startItemDrag("i1"), { id: "i1" }],
  engage_shelf: [() => C.engageShelf(), {}],
  open_settings_window: [() => C.openSettingsWindow(), {}],
  close_settings_window: [() => C.closeSettingsWindow(), {}],
  check_for_updates: [() => C.checkForUpdates(), {}],
  get_shelf_geometry: [() => C.getShelfGeometry(), { compact: null }],
  toggle_palette: [() => C.togglePalette(), {}],
  hide_shelf: [() => C.hideShelf(), {}],
  request_accessibility: [() => C.requestAccessibility(), {}],
};

// Optional arguments that the caller does give pass through beside the nulls of the others.
const givenOptionals: [name: CommandName, call: () => Promise<unknown>, sent: object][] = [
  [
    "list_history",
    () => C.listHistory({ query: "foo", collectionId: "c9" }),
    { query: "foo", limit: null, kind: null, origin: null, collectionId: "c9" },
  ],
  [
    "list_history",
    () => C.listHistory({ limit: 0, kind: "image", origin: "iphone", query: "" }),
    { query: "", limit: 0, kind: "image", origin: "iphone", collectionId: null },
  ],
  ["list_pinned", () => C.listPinned(25), { limit: 25 }],
  ["paste_items_joined", () => C.pasteItemsJoined(["a"], ""), { ids: ["a"], separator: "" }],
  ["create_collection", () => C.createCollection({ name: "Work", color: "" }), { draft: { name: "Work", color: "" } }],
  ["file_type_icon", () => C.fileTypeIcon({ name: "report.pdf" }), { path: null, name: "report.pdf" }],
];

describe("CommandClient", () => {
  it("covers the whole command set", () => {
    expect(Object.keys(everyCommand)).toHaveLength(43);
  });

  it.each(Object.entries(everyCommand))("%s sends its name and every argument key", async (name, [call, sent]) => {
    const shell = installFakeShell();
    await call();
    expect(shell.invoke).toHaveBeenCalledTimes(1);
    // Strict: a key that is undefined (and so dropped from the JSON) does not count as sent.
    expect(shell.invoke.mock.calls[0]).toStrictEqual([name, sent]);
  });

  it.each(givenOptionals)("%s passes given optional arguments", async (name, call, sent) => {
    const shell = installFakeShell();
    await call();
    expect(shell.invoke.mock.calls[0]).toStrictEqual([name, sent]);
  });

  it("resolves with the command's JSON result", async () => {
    installFakeShell("main", (command) => (command === "clear_unpinned_history" ? 3 : null));
    await expect(C.clearUnpinnedHistory()).resolves.toBe(3);
  });

  it.each([
    ["a command's error text, unchanged", "invalid input: id required", "invalid input: id required"],
    ["a thrown Error, by its message", new Error("bridge gone"), "bridge gone"],
  ])("rejects with %s", async (_what, thrown, text) => {
    installFakeShell("main", () => {
      throw thrown;
    });
    await expect(C.deleteItem("x")).rejects.toBe(text);
  });

  it("rejects, without throwing, when there is no shell", async () => {
    const pending = invoke("get_app_settings", {});
    await expect(pending).rejects.toBe(NO_SHELL_ERROR);
  });
});
