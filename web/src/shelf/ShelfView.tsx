import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import type { AppSettings, ClipboardItem, SettingsPatch } from "../api/types";
import { useSurface } from "../ui/appearance";
import { useCardWindow, useScrollToCard } from "./cardWindow";
import { FilterSidebar } from "./FilterSidebar";
import { filterCounts, visibleItems } from "./filters";
import type { CardActions } from "./HistoryListItem";
import { shelfActions } from "./shelfActions";
import { ShelfCards } from "./ShelfCards";
import { ShelfEmptyState } from "./ShelfEmptyState";
import { ShelfMain } from "./ShelfMain";
import { ShelfOverlays, type MenuState } from "./ShelfOverlays";
import { ShelfSearchBar } from "./ShelfSearchBar";
import { useComposer } from "./useComposer";
import { useShelfFilters } from "./useShelfFilters";
import { useShelfKeys } from "./useShelfKeys";
import { useShelfLists } from "./useShelfLists";
import { useShelfSelection } from "./useShelfSelection";

export interface ShelfViewProps {
  open: boolean;
  settings: AppSettings;
  onSettings: (patch: SettingsPatch) => Promise<AppSettings>;
  onToast: (text: string) => void;
  onError: (text: string | null) => void;
  onHide: () => void;
  onOpenSettings: () => void;
  suspended?: boolean;
}

const FOCUS_DELAY_MS = 40;

/** The history browser: search, filters, the card grid and everything the keyboard does in it. */
export function ShelfView(props: ShelfViewProps) {
  const { open, settings, suspended = false } = props;
  const [previewId, setPreviewId] = useState<string | null>(null);
  const [menu, setMenu] = useState<MenuState | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const stripRef = useRef<HTMLUListElement>(null);
  const selection = useShelfSelection();
  const filters = useShelfFilters(() => selection.select(null));
  const { query, typeTab, secondary } = filters;
  const composer = useComposer();
  const lists = useShelfLists({ query, secondary, open, onError: props.onError, onItems: selection.keepOrFirst });
  const { items, snippets, collections } = lists;
  const actions = shelfActions({ ...props, reload: lists.reload });

  // Passes over the whole list, made again only when it or the filters change (not at every key or selection).
  const visible = useMemo(() => visibleItems(items, typeTab, secondary), [items, typeTab, secondary]);
  const counts = useMemo(() => filterCounts(items, snippets), [items, snippets]);
  const current = visible.find((item) => item.id === selection.selectedId) ?? visible[0] ?? null;
  const targets = selection.picks.length > 0 ? selection.picks : current !== null ? [current.id] : [];
  const previewItem = visible.find((item) => item.id === previewId) ?? null;
  const snippetsView = secondary === "snippets";
  const count = snippetsView ? snippets.length : visible.length;
  const focusSearch = () => (inputRef.current?.focus(), inputRef.current?.select());
  const remove = (item: ClipboardItem) => void actions.remove(item, visible, selection.select);

  useEffect(() => {
    if (!open) return void (setMenu(null), composer.close(), setPreviewId(null));
    selection.clearPicks();
    selection.select(null);
    stripRef.current?.scrollTo?.({ top: 0 });
    lists.reload();
    const timer = setTimeout(focusSearch, FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open]);
  useSurface(settings.theme, settings.darkness);
  useScrollToCard(stripRef, current?.id ?? null, current !== null ? visible.indexOf(current) : 0);

  const cardActions = useRef<CardActions>(null!);
  cardActions.current = {
    ...selection,
    copy: actions.copy,
    paste: (id) => void actions.paste([id]),
    pin: (item) => void actions.togglePin(item),
    drag: actions.dragOut,
    preview: setPreviewId,
    context: (id, x, y) => setMenu({ x, y, id }),
  };
  useShelfKeys({
    open, suspended, search: inputRef, grid: stripRef, filters, selection, composer, actions, snippets, visible,
    current, targets, previewItem, menuOpen: menu !== null, focusSearch, openSettings: props.onOpenSettings,
    hide: props.onHide, closeMenu: () => setMenu(null), preview: setPreviewId, remove,
  });

  const range = useCardWindow(stripRef, count, settings.compact_mode ? "compact" : "shelf");
  const empty = lists.loaded && count === 0 && (
    <ShelfEmptyState
      snippetsView={snippetsView}
      query={query}
      filtered={query !== "" || filters.narrowed}
      shortcut={settings.global_shortcut}
      onNewSnippet={() => composer.setMode("snippet")}
      onShowEverything={filters.showEverything}
    />
  );

  return (
    <div class="shelf" onMouseDown={() => setMenu(null)}>
      <ShelfSearchBar query={query} onQueryChange={(text) => filters.search(text, lists.reloadWith)} inputRef={inputRef} />
      <div class="shelf-body">
        <FilterSidebar
          typeTab={typeTab}
          secondary={secondary}
          counts={counts}
          collections={collections}
          captureEnabled={settings.capture_enabled}
          onTypeTab={filters.chooseTypeTab}
          onSecondary={filters.chooseSecondary}
          onDeleteCollection={actions.deleteCollection}
          onResumeCapture={actions.resumeCapture}
          onNew={composer.toggle}
          onOpenSettings={props.onOpenSettings}
        />
        <ShelfMain
          previewItem={previewItem}
          actions={actions}
          onClosePreview={() => setPreviewId(null)}
          stripRef={stripRef}
          empty={empty || null}
          count={count}
          picked={selection.picks.length}
          snippets={snippetsView}
        >
          <ShelfCards
            range={range}
            snippets={snippetsView ? snippets : null}
            visible={visible}
            currentId={current?.id ?? null}
            picks={selection.picks}
            actions={cardActions}
            onPasteSnippet={actions.pasteSnippet}
          />
        </ShelfMain>
      </div>
      <ShelfOverlays
        composer={composer}
        menu={menu}
        menuItem={menu !== null ? (items.find((item) => item.id === menu.id) ?? null) : null}
        collections={collections}
        actions={actions}
        onDelete={remove}
        onPreview={setPreviewId}
        onCloseMenu={() => setMenu(null)}
      />
    </div>
  );
}
