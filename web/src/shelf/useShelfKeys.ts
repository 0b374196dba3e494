// The shelf's keyboard: the key table's action for each key press on the window, carried out on the shelf.

import type { RefObject } from "preact";
import type { ClipboardItem, Snippet } from "../api/types";
import { useWindowKeys } from "../ui/useWindowKeys";
import { gridColumnCount } from "./CardStrip";
import type { ShelfActions } from "./shelfActions";
import { keepsDefault, shelfKeyAction, shelfKeyPress, type ShelfKeyAction, type ShelfKeyRunners } from "./shelfKeys";
import type { Composer } from "./useComposer";
import type { ShelfFilters } from "./useShelfFilters";
import type { ShelfSelection } from "./useShelfSelection";

/** The shelf as its keys see it at one render. */
export interface KeyedShelf {
  open: boolean;
  suspended: boolean;
  search: RefObject<HTMLInputElement | null>;
  grid: RefObject<HTMLElement | null>;
  filters: ShelfFilters;
  selection: ShelfSelection;
  composer: Composer;
  actions: ShelfActions;
  snippets: Snippet[];
  visible: ClipboardItem[];
  current: ClipboardItem | null;
  /** The picks, or else the current card. */
  targets: string[];
  previewItem: ClipboardItem | null;
  menuOpen: boolean;
  focusSearch(): void;
  openSettings(): void;
  hide(): void;
  closeMenu(): void;
  preview(id: string | null): void;
  remove(item: ClipboardItem): void;
}

function runners(shelf: KeyedShelf): ShelfKeyRunners {
  const { actions, selection, filters, current, targets, visible, snippets } = shelf;
  return {
    "focus-search": shelf.focusSearch,
    "open-settings": shelf.openSettings,
    "close-menu": shelf.closeMenu,
    "close-preview": () => shelf.preview(null),
    "paste-preview": () => void actions.paste([shelf.previewItem!.id]),
    "close-composer": shelf.composer.close,
    "clear-picks": selection.clearPicks,
    "clear-query": () => filters.setQuery(""),
    "clear-filters": filters.clearFilters,
    hide: shelf.hide,
    preview: () => shelf.preview(current!.id),
    paste: ({ oneByOne }) => (oneByOne ? actions.pasteOneByOne(targets) : void actions.paste(targets)),
    copy: () => void actions.copy(current!.id).catch(() => {}),
    pin: () => void actions.togglePin(current!),
    delete: () => shelf.remove(current!),
    "paste-nth": ({ n }) => {
      if (filters.secondary === "snippets") {
        if (snippets[n]) actions.pasteSnippet(snippets[n].id);
      } else if (visible[n]) void actions.paste([visible[n].id]);
    },
    move: ({ key, toEnd, extend }) =>
      selection.move(visible, current, key, toEnd, extend, gridColumnCount(shelf.grid.current)),
    "type-into-search": shelf.focusSearch,
  };
}

/** Hears the window's key presses while the shelf is mounted and runs the action the table gives each one. */
export function useShelfKeys(shelf: KeyedShelf): void {
  useWindowKeys((event) => {
    if (event.defaultPrevented) return;
    const action = shelfKeyAction(shelfKeyPress(event, shelf.search.current), {
      open: shelf.open,
      suspended: shelf.suspended,
      menuOpen: shelf.menuOpen,
      previewOpen: shelf.previewItem !== null,
      composerOpen: shelf.composer.mode !== null,
      picks: shelf.selection.picks.length,
      query: shelf.filters.query,
      filtered: shelf.filters.narrowed,
      hasCurrent: shelf.current !== null,
      targets: shelf.targets.length,
      visible: shelf.visible.length,
    });
    if (action === null) return;
    if (!keepsDefault(action)) event.preventDefault();
    (runners(shelf)[action.kind] as (action: ShelfKeyAction) => void)(action);
  });
}
