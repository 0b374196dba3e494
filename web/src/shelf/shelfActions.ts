// What the shelf does to its items and lists: each action calls its command, says what happened in a toast or
// the banner, and reloads the lists where the change shows in them.

import { CommandClient, errorText } from "../api/commands";
import type { AppSettings, ClipboardItem, SettingsPatch } from "../api/types";
import { copiedWithoutPasteKeys } from "../settings/desktop";
import { collectionPalette } from "./filters";

export interface ShelfActionContext {
  settings: AppSettings;
  onSettings: (patch: SettingsPatch) => Promise<AppSettings>;
  onToast: (text: string) => void;
  onError: (text: string | null) => void;
  reload: () => void;
}

/** Runs a command whose failure the shelf does not report: the view stays as it was. */
const quietly = (run: () => Promise<unknown>) => void run().catch(() => {});

export function shelfActions(context: ShelfActionContext) {
  const { onToast, onError, reload } = context;
  return {
    async paste(ids: string[]) {
      if (ids.length === 0) return;
      try {
        const outcome =
          ids.length === 1
            ? await CommandClient.pasteItem(ids[0])
            : await CommandClient.pasteItemsJoined(ids, context.settings.multi_paste_separator);
        if (outcome.pasted) onToast(ids.length === 1 ? "Pasted" : `Pasted ${ids.length} items`);
        else if (outcome.error === "accessibility_permission_required") {
          onToast(copiedWithoutPasteKeys(context.settings));
        } else if (outcome.error === "paste_target_unavailable") {
          onToast("Copied — not pasted: that window is no longer in front or takes no paste key");
        } else onToast("Copied");
      } catch (error) {
        onError(errorText(error));
      }
    },
    pasteOneByOne(ids: string[]) {
      quietly(async () => {
        // Only the first item is pasted: the others wait in the program's queue, which nothing here pastes.
        const outcome = await CommandClient.pasteItemsOneByOne(ids);
        if (!outcome.pasted) onToast("Copied");
        else onToast(ids.length === 1 ? "Pasted" : `Pasted the first of ${ids.length} items`);
      });
    },
    /** Rejects when the copy failed, after showing why. */
    async copy(id: string) {
      try {
        await CommandClient.copyItemToClipboard(id);
      } catch (error) {
        onError(errorText(error));
        throw error;
      }
      onToast("Copied");
    },
    async togglePin(item: ClipboardItem) {
      try {
        await CommandClient.setItemPinned(item.id, !item.is_pinned);
        onToast(item.is_pinned ? "Unpinned" : "Pinned");
        reload();
      } catch (error) {
        onError(errorText(error));
      }
    },
    /** Deletes `item` and selects the visible card after it, else the one before it. */
    async remove(item: ClipboardItem, visible: ClipboardItem[], select: (id: string | null) => void) {
      const at = visible.findIndex((entry) => entry.id === item.id);
      const next = visible[at + 1] ?? (at > 0 ? visible[at - 1] : null);
      try {
        await CommandClient.deleteItem(item.id);
        select(next?.id ?? null);
        onToast("Deleted");
        reload();
      } catch (error) {
        onError(errorText(error));
      }
    },
    copyOcr(id: string) {
      quietly(async () => {
        await CommandClient.copyOcrText(id);
        onToast("Copied text from image");
      });
    },
    collect(collectionId: string, itemId: string) {
      quietly(async () => {
        await CommandClient.addToCollection(collectionId, itemId);
        onToast("Added to collection");
        reload();
      });
    },
    /** Settles when the save has ended; a failure leaves the unsaved edit in the preview. */
    async saveText(id: string, text: string) {
      try {
        await CommandClient.updateItemText(id, text);
        onToast("Saved");
        reload();
      } catch {
        // not reported
      }
    },
    /** Rejects when the snippet was not made. */
    async createSnippet(title: string, body: string) {
      await CommandClient.createSnippet({ title, body });
      onToast("Snippet saved");
      reload();
    },
    /** The n-th collection takes the palette's n-th colour, round again after the last. Rejects on failure. */
    async createCollection(name: string, existing: number) {
      const color = collectionPalette[existing % collectionPalette.length];
      await CommandClient.createCollection({ name, color });
      onToast("Collection created");
      reload();
    },
    deleteCollection(id: string) {
      quietly(async () => {
        await CommandClient.deleteCollection(id);
        reload();
      });
    },
    resumeCapture() {
      quietly(async () => {
        await CommandClient.setCaptureEnabled(true);
        await context.onSettings({ capture_enabled: true });
      });
    },
    pasteSnippet: (id: string) => quietly(() => CommandClient.pasteSnippet(id)),
    dragOut: (id: string) => quietly(() => CommandClient.startItemDrag(id)),
  };
}

export type ShelfActions = ReturnType<typeof shelfActions>;
