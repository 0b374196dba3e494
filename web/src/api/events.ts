// Events between the page and the native side, and the window queries the page makes. Like the command client,
// this module is the only code that reaches the shell bridge for them.

import { shellBridge } from "./bridge";
import type { AppSettings, ShelfGeometry } from "./types";

/** Payload of "clipboard-history-changed": the item captured (`ocr`: its recognised text arrived), or null. */
export type HistoryChangedPayload = { id: string; ocr?: boolean } | null;

/** Payload of "shelf-open": `source` "hover" marks an opening by the notch-hover thread. */
export interface ShelfOpenPayload {
  source: "hover" | "shortcut";
  geometry: ShelfGeometry;
}

/** Payload of "shelf-darkness-preview", sent while the darkness slider moves. */
export interface DarknessPreviewPayload {
  darkness: number;
}

/** Payload of "store-unavailable": what happened to the store's file, for the banner. */
export interface StoreUnavailablePayload {
  message: string;
}

/** Every event between the program and the page, with its payload. The program's list is src/core/event_names.h. */
export interface ShellEvents {
  "clipboard-history-changed": HistoryChangedPayload;
  "settings-changed": AppSettings;
  "shelf-darkness-preview": DarknessPreviewPayload;
  "shelf-open": ShelfOpenPayload;
  "shelf-close": null;
  /** Sent whenever the shelf window is placed; the page does not listen to it. */
  "shelf-geometry": ShelfGeometry;
  "store-unavailable": StoreUnavailablePayload;
}

export type ShellEventName = keyof ShellEvents;

/**
 * Subscribes to an event of the shell; returns the function that removes the subscription. Outside the shell it
 * subscribes nothing. A subscription removed before the shell confirmed it is removed once it is confirmed.
 */
export function listenEvent<K extends ShellEventName>(
  event: K,
  handler: (payload: ShellEvents[K]) => void,
): () => void {
  const bridge = shellBridge();
  if (bridge === null) return () => {};
  let removed = false;
  let id: number | null = null;
  bridge
    .listen(event, (payload) => {
      if (!removed) handler(payload as ShellEvents[K]);
    })
    .then(
      (confirmed) => {
        id = confirmed;
        if (removed) void bridge.unlisten(confirmed).catch(() => {});
      },
      () => {},
    );
  return () => {
    if (removed) return;
    removed = true;
    if (id !== null) void bridge.unlisten(id).catch(() => {});
  };
}

/** Sends an event to every window; failures are dropped (nobody waits for an event). */
export function emitEvent<K extends ShellEventName>(event: K, payload: ShellEvents[K]): void {
  void shellBridge()?.emit(event, payload).catch(() => {});
}

/** Whether this window is shown; rejects outside the shell. */
export async function isWindowVisible(): Promise<boolean> {
  const bridge = shellBridge();
  if (bridge === null) throw new Error("no shell");
  return bridge.isVisible();
}

/** The URL under which the web view may load a local file, or null when it cannot be made. */
export function fileSource(path: string): string | null {
  try {
    return shellBridge()?.convertFileSrc(path) ?? null;
  } catch {
    return null;
  }
}
