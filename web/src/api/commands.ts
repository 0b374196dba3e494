// The command client: the one road from the interface to the program's native commands. Every command takes one
// JSON object of arguments; an argument the caller leaves out is sent as null, never omitted. A call resolves
// with the command's JSON result and rejects with its error text (a string), which the interface shows as is.

import { shellBridge } from "./bridge";
import type {
  AppSettings,
  ClipboardItem,
  Collection,
  CollectionDraft,
  PasteOutcome,
  SettingsPatch,
  ShelfGeometry,
  Snippet,
  SnippetDraft,
  UpdateCheckResult,
} from "./types";

type NoArgs = Record<string, never>;

/** Every native command: its argument object as sent and its JSON result. */
export interface Commands {
  list_history: {
    args: {
      query: string | null;
      limit: number | null;
      kind: string | null;
      origin: string | null;
      collectionId: string | null;
    };
    result: ClipboardItem[];
  };
  list_pinned: { args: { limit: number | null }; result: ClipboardItem[] };
  get_item: { args: { id: string }; result: ClipboardItem };
  set_item_pinned: { args: { id: string; pinned: boolean }; result: ClipboardItem };
  delete_item: { args: { id: string }; result: null };
  clear_unpinned_history: { args: NoArgs; result: number };
  purge_secrets: { args: NoArgs; result: number };
  update_item_text: { args: { id: string; text: string }; result: ClipboardItem };
  mask_secret_text: { args: { text: string }; result: string };
  copy_item_to_clipboard: { args: { id: string }; result: ClipboardItem };
  copy_ocr_text: { args: { id: string }; result: null };
  paste_item: { args: { id: string }; result: PasteOutcome };
  paste_items_joined: { args: { ids: string[]; separator: string | null }; result: PasteOutcome };
  paste_items_one_by_one: { args: { ids: string[] }; result: PasteOutcome };
  paste_next_queued: { args: NoArgs; result: PasteOutcome };
  list_snippets: { args: NoArgs; result: Snippet[] };
  create_snippet: { args: { draft: SnippetDraft }; result: Snippet };
  update_snippet: { args: { id: string; draft: SnippetDraft }; result: Snippet };
  delete_snippet: { args: { id: string }; result: null };
  copy_snippet: { args: { id: string }; result: Snippet };
  paste_snippet: { args: { id: string }; result: PasteOutcome };
  list_collections: { args: NoArgs; result: Collection[] };
  create_collection: { args: { draft: CollectionDraft }; result: Collection };
  delete_collection: { args: { id: string }; result: null };
  add_to_collection: { args: { collectionId: string; itemId: string }; result: null };
  remove_from_collection: { args: { collectionId: string; itemId: string }; result: null };
  get_app_settings: { args: NoArgs; result: AppSettings };
  update_app_settings: { args: { patch: SettingsPatch }; result: AppSettings };
  complete_onboarding: { args: NoArgs; result: AppSettings };
  get_capture_enabled: { args: NoArgs; result: boolean };
  set_capture_enabled: { args: { enabled: boolean }; result: boolean };
  resolve_media_path: { args: { relativePath: string }; result: string };
  file_preview: { args: { path: string }; result: string };
  file_type_icon: { args: { path: string | null; name: string | null }; result: string };
  start_item_drag: { args: { id: string }; result: null };
  engage_shelf: { args: NoArgs; result: null };
  open_settings_window: { args: NoArgs; result: null };
  close_settings_window: { args: NoArgs; result: null };
  check_for_updates: { args: NoArgs; result: UpdateCheckResult };
  get_shelf_geometry: { args: { compact: boolean | null }; result: ShelfGeometry };
  toggle_palette: { args: NoArgs; result: null };
  hide_shelf: { args: NoArgs; result: null };
  request_accessibility: { args: NoArgs; result: null };
}

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]["args"];
export type CommandResult<K extends CommandName> = Commands[K]["result"];

/** The rejection text of a call made outside the window shell. */
export const NO_SHELL_ERROR = "the window shell is not available";

/** The text of a failure: a command's error string unchanged, else the message of whatever was thrown. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

/** Runs one command through the shell; rejects with a string. */
export async function invoke<K extends CommandName>(
  command: K,
  args: CommandArgs<K>,
): Promise<CommandResult<K>> {
  const bridge = shellBridge();
  if (bridge === null) throw NO_SHELL_ERROR;
  try {
    return (await bridge.invoke(command, args)) as CommandResult<K>;
  } catch (error) {
    throw errorText(error);
  }
}

export interface HistoryQuery {
  query?: string | null;
  limit?: number | null;
  kind?: string | null;
  origin?: string | null;
  collectionId?: string | null;
}

/** One typed call per command, filling every argument the caller leaves out with null. */
export const CommandClient = {
  listHistory: (q: HistoryQuery = {}) =>
    invoke("list_history", {
      query: q.query ?? null,
      limit: q.limit ?? null,
      kind: q.kind ?? null,
      origin: q.origin ?? null,
      collectionId: q.collectionId ?? null,
    }),
  listPinned: (limit?: number | null) => invoke("list_pinned", { limit: limit ?? null }),
  getItem: (id: string) => invoke("get_item", { id }),
  setItemPinned: (id: string, pinned: boolean) => invoke("set_item_pinned", { id, pinned }),
  deleteItem: (id: string) => invoke("delete_item", { id }),
  clearUnpinnedHistory: () => invoke("clear_unpinned_history", {}),
  purgeSecrets: () => invoke("purge_secrets", {}),
  updateItemText: (id: string, text: string) => invoke("update_item_text", { id, text }),
  maskSecretText: (text: string) => invoke("mask_secret_text", { text }),
  copyItemToClipboard: (id: string) => invoke("copy_item_to_clipboard", { id }),
  copyOcrText: (id: string) => invoke("copy_ocr_text", { id }),
  pasteItem: (id: string) => invoke("paste_item", { id }),
  pasteItemsJoined: (ids: string[], separator?: string | null) =>
    invoke("paste_items_joined", { ids, separator: separator ?? null }),
  pasteItemsOneByOne: (ids: string[]) => invoke("paste_items_one_by_one", { ids }),
  pasteNextQueued: () => invoke("paste_next_queued", {}),
  listSnippets: () => invoke("list_snippets", {}),
  createSnippet: (draft: SnippetDraft) =>
    invoke("create_snippet", { draft: { title: draft.title, body: draft.body } }),
  updateSnippet: (id: string, draft: SnippetDraft) =>
    invoke("update_snippet", { id, draft: { title: draft.title, body: draft.body } }),
  deleteSnippet: (id: string) => invoke("delete_snippet", { id }),
  copySnippet: (id: string) => invoke("copy_snippet", { id }),
  pasteSnippet: (id: string) => invoke("paste_snippet", { id }),
  listCollections: () => invoke("list_collections", {}),
  createCollection: (draft: { name: string; color?: string | null }) =>
    invoke("create_collection", { draft: { name: draft.name, color: draft.color ?? null } }),
  deleteCollection: (id: string) => invoke("delete_collection", { id }),
  addToCollection: (collectionId: string, itemId: string) =>
    invoke("add_to_collection", { collectionId, itemId }),
  removeFromCollection: (collectionId: string, itemId: string) =>
    invoke("remove_from_collection", { collectionId, itemId }),
  getAppSettings: () => invoke("get_app_settings", {}),
  updateAppSettings: (patch: SettingsPatch) => invoke("update_app_settings", { patch }),
  completeOnboarding: () => invoke("complete_onboarding", {}),
  getCaptureEnabled: () => invoke("get_capture_enabled", {}),
  setCaptureEnabled: (enabled: boolean) => invoke("set_capture_enabled", { enabled }),
  resolveMediaPath: (relativePath: string) => invoke("resolve_media_path", { relativePath }),
  filePreview: (path: string) => invoke("file_preview", { path }),
  fileTypeIcon: (file: { path?: string | null; name?: string | null } = {}) =>
    invoke("file_type_icon", { path: file.path ?? null, name: file.name ?? null }),
  startItemDrag: (id: string) => invoke("start_item_drag", { id }),
  engageShelf: () => invoke("engage_shelf", {}),
  openSettingsWindow: () => invoke("open_settings_window", {}),
  closeSettingsWindow: () => invoke("close_settings_window", {}),
  checkForUpdates: () => invoke("check_for_updates", {}),
  // The back end ignores `compact`; the interface always sends null.
  getShelfGeometry: () => invoke("get_shelf_geometry", { compact: null }),
  togglePalette: () => invoke("toggle_palette", {}),
  hideShelf: () => invoke("hide_shelf", {}),
  requestAccessibility: () => invoke("request_accessibility", {}),
};
