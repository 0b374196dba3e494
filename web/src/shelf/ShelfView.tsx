import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import { CommandClient, errorText } from "../api/commands";
import { listenEvent } from "../api/events";
import type { AppSettings, ClipboardItem, Collection, SettingsPatch, Snippet } from "../api/types";
import { CardContextMenu } from "../panels/CardContextMenu";
import { NewClipComposer, type ComposerMode } from "../panels/NewClipComposer";
import { PreviewPanel } from "../panels/PreviewPanel";
import { applyDarkness, applySurface } from "../ui/appearance";
import { BracesIcon } from "../ui/icons";
import { formatShortcut, hasCommand, isTextEntryTarget } from "../ui/keys";
import { CardStrip, gridColumnCount } from "./CardStrip";
import { scrollRowIntoView, useCardWindow } from "./cardWindow";
import { FilterSidebar } from "./FilterSidebar";
import {
  collectionFilter,
  collectionPalette,
  filterCounts,
  visibleItems,
  type Secondary,
  type TypeTab,
} from "./filters";
import { HistoryListItem, type CardActions } from "./HistoryListItem";
import { ShelfFooter } from "./ShelfFooter";
import { ShelfSearchBar } from "./ShelfSearchBar";
import { SnippetCard } from "./SnippetCard";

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

interface MenuState {
  x: number;
  y: number;
  id: string;
}

const FOCUS_DELAY_MS = 40;

const filtersKey = (query: string, secondary: Secondary) => `${secondary}\n${query}`;

/** The history browser: search, filters, the card grid and everything the keyboard does in it. */
export function ShelfView(props: ShelfViewProps) {
  const { open, settings, onToast, onError, suspended = false } = props;
  const [items, setItems] = useState<ClipboardItem[]>([]);
  const [snippets, setSnippets] = useState<Snippet[]>([]);
  const [collections, setCollections] = useState<Collection[]>([]);
  const [query, setQuery] = useState("");
  const [typeTab, setTypeTab] = useState<TypeTab>("all");
  const [secondary, setSecondary] = useState<Secondary>("all");
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [picks, setPicks] = useState<string[]>([]);
  const [previewId, setPreviewId] = useState<string | null>(null);
  const [menu, setMenu] = useState<MenuState | null>(null);
  const [composerMode, setComposerMode] = useState<ComposerMode | null>(null);
  const [composerTitle, setComposerTitle] = useState("");
  const [composerBody, setComposerBody] = useState("");
  const [loaded, setLoaded] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const stripRef = useRef<HTMLUListElement>(null);

  // Loads read the filters of the moment they start; answers replace the lists as they arrive.
  const filters = useRef({ query, secondary });
  filters.current = { query, secondary };
  const loadedFilters = useRef<string | null>(null);
  const load = async () => {
    const { query: text, secondary: filter } = filters.current;
    loadedFilters.current = filtersKey(text, filter);
    try {
      const [nextItems, nextSnippets, nextCollections] = await Promise.all([
        CommandClient.listHistory({ query: text === "" ? null : text, collectionId: collectionFilter(filter) }),
        CommandClient.listSnippets(),
        CommandClient.listCollections(),
      ]);
      setItems(nextItems);
      setSnippets(nextSnippets);
      setCollections(nextCollections);
      onError(null);
      setSelectedId((selected) =>
        selected !== null && nextItems.some((item) => item.id === selected) ? selected : (nextItems[0]?.id ?? null),
      );
    } catch (error) {
      onError(errorText(error));
    } finally {
      setLoaded(true);
    }
  };
  const loadRef = useRef(load);
  loadRef.current = load;
  const reload = () => void loadRef.current();

  // A change of the filters loads, unless its load has already started (a search key starts it at once).
  useLayoutEffect(() => {
    if (loadedFilters.current !== filtersKey(query, secondary)) reload();
  }, [query, secondary]);
  useEffect(() => listenEvent("clipboard-history-changed", reload), []);

  useEffect(() => {
    if (!open) {
      setMenu(null);
      setComposerMode(null);
      setPreviewId(null);
      return;
    }
    setPicks((now) => (now.length === 0 ? now : []));
    setSelectedId(null);
    stripRef.current?.scrollTo?.({ top: 0 });
    reload();
    const timer = setTimeout(focusSearch, FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open]);

  useEffect(() => {
    applySurface(settings.theme);
    applyDarkness(settings.darkness);
  }, [settings.theme, settings.darkness]);

  // Passes over the whole list, made again only when it or the filters change (not at every key or selection).
  const visible = useMemo(() => visibleItems(items, typeTab, secondary), [items, typeTab, secondary]);
  const current = visible.find((item) => item.id === selectedId) ?? visible[0] ?? null;
  const previewItem = visible.find((item) => item.id === previewId) ?? null;
  const targets = picks.length > 0 ? picks : current !== null ? [current.id] : [];
  const counts = useMemo(() => filterCounts(items, snippets), [items, snippets]);
  const menuItem = menu !== null ? (items.find((item) => item.id === menu.id) ?? null) : null;

  useEffect(() => {
    const strip = stripRef.current;
    if (current === null || strip === null) return;
    const card = strip.querySelector(`[data-id="${current.id.replace(/["\\]/g, "\\$&")}"]`);
    if (card !== null) card.scrollIntoView?.({ block: "nearest", inline: "nearest", behavior: "smooth" });
    else scrollRowIntoView(strip, visible.indexOf(current));
  }, [current?.id]);

  function focusSearch() {
    inputRef.current?.focus();
    inputRef.current?.select();
  }

  // --- filters ---
  const chooseTypeTab = (tab: TypeTab) => {
    setSecondary("all");
    setTypeTab(tab);
    setSelectedId(null);
  };
  const chooseSecondary = (entry: Secondary) => {
    setTypeTab("all");
    setSelectedId(null);
    setSecondary((now) => (now === entry ? "all" : entry));
  };
  const changeQuery = (text: string) => {
    const nextSecondary = secondary === "snippets" ? "all" : secondary;
    // The answer is asked for before this key is rendered, so that it may land in the key's own frame.
    filters.current = { query: text, secondary: nextSecondary };
    reload();
    setSecondary(nextSecondary);
    setQuery(text);
    setSelectedId(null);
  };
  const showEverything = () => {
    setQuery("");
    setTypeTab("all");
    setSecondary("all");
  };

  // --- actions ---
  const paste = async (ids: string[]) => {
    if (ids.length === 0) return;
    try {
      const outcome =
        ids.length === 1
          ? await CommandClient.pasteItem(ids[0])
          : await CommandClient.pasteItemsJoined(ids, settings.multi_paste_separator);
      if (outcome.pasted) onToast(ids.length === 1 ? "Pasted" : `Pasted ${ids.length} items`);
      else if (outcome.error === "accessibility_permission_required") {
        onToast("Copied — allow Accessibility in Settings to paste directly");
      } else onToast("Copied");
    } catch (error) {
      onError(errorText(error));
    }
  };
  const pasteOneByOne = async (ids: string[]) => {
    try {
      const outcome = await CommandClient.pasteItemsOneByOne(ids);
      onToast(outcome.pasted ? `Pasting one by one — ${formatShortcut("Command+V")} for the next` : "Copied");
    } catch {
      // not reported: the shelf stays as it was
    }
  };
  /** Rejects when the copy failed, after showing why. */
  const copy = async (id: string) => {
    try {
      await CommandClient.copyItemToClipboard(id);
    } catch (error) {
      onError(errorText(error));
      throw error;
    }
    onToast("Copied");
  };
  const togglePin = async (item: ClipboardItem) => {
    try {
      await CommandClient.setItemPinned(item.id, !item.is_pinned);
      onToast(item.is_pinned ? "Unpinned" : "Pinned");
      reload();
    } catch (error) {
      onError(errorText(error));
    }
  };
  const remove = async (item: ClipboardItem) => {
    const at = visible.findIndex((entry) => entry.id === item.id);
    const next = visible[at + 1] ?? (at > 0 ? visible[at - 1] : null);
    try {
      await CommandClient.deleteItem(item.id);
      setSelectedId(next?.id ?? null);
      onToast("Deleted");
      reload();
    } catch (error) {
      onError(errorText(error));
    }
  };
  const copyOcr = async (id: string) => {
    try {
      await CommandClient.copyOcrText(id);
      onToast("Copied text from image");
    } catch {
      // not reported
    }
  };
  const collect = async (collectionId: string, itemId: string) => {
    try {
      await CommandClient.addToCollection(collectionId, itemId);
      onToast("Added to collection");
      reload();
    } catch {
      // not reported
    }
  };
  const saveText = async (id: string, text: string) => {
    try {
      await CommandClient.updateItemText(id, text);
      onToast("Saved");
      reload();
    } catch {
      // not reported: the unsaved edit stays in the preview
    }
  };
  const submitComposer = async () => {
    const title = composerTitle.trim();
    try {
      if (composerMode === "snippet") {
        const body = composerBody.trim();
        if (title === "" || body === "") return;
        await CommandClient.createSnippet({ title, body });
        setComposerMode(null);
        setComposerTitle("");
        setComposerBody("");
        onToast("Snippet saved");
      } else if (composerMode === "collection") {
        if (title === "") return;
        const color = collectionPalette[collections.length % collectionPalette.length];
        await CommandClient.createCollection({ name: title, color });
        setComposerMode(null);
        setComposerTitle("");
        onToast("Collection created");
      } else return;
      reload();
    } catch {
      // not reported: the composer stays open with its fields
    }
  };
  const deleteCollection = async (id: string) => {
    try {
      await CommandClient.deleteCollection(id);
      reload();
    } catch {
      // not reported
    }
  };
  const resumeCapture = async () => {
    try {
      await CommandClient.setCaptureEnabled(true);
      await props.onSettings({ capture_enabled: true });
    } catch {
      // not reported
    }
  };
  const pasteSnippet = (id: string) => void CommandClient.pasteSnippet(id).catch(() => {});
  const dragOut = (id: string) => void CommandClient.startItemDrag(id).catch(() => {});
  const togglePick = (id: string) =>
    setPicks((now) => (now.includes(id) ? now.filter((pick) => pick !== id) : [...now, id]));
  const cardActions = useRef<CardActions>(null!);
  cardActions.current = {
    select: setSelectedId,
    copy,
    paste: (id) => void paste([id]),
    pin: (item) => void togglePin(item),
    drag: dragOut,
    togglePick,
    preview: setPreviewId,
    context: (id, x, y) => setMenu({ x, y, id }),
  };

  // --- keyboard ---
  const onKey = (event: KeyboardEvent) => {
    if (event.defaultPrevented || !open || suspended) return;
    const command = hasCommand(event);
    const key = event.key;
    const lower = key.toLowerCase();
    const handled = () => event.preventDefault();

    if (command && lower === "k") return handled(), focusSearch();
    if (command && key === ",") return handled(), props.onOpenSettings();
    if (menu !== null && key === "Escape") return handled(), setMenu(null);
    if (previewItem !== null) {
      if (key === "Escape") return handled(), setPreviewId(null);
      if (command && key === "Enter") return handled(), void paste([previewItem.id]);
      return;
    }
    if (composerMode !== null) {
      if (key === "Escape") return handled(), setComposerMode(null);
      return;
    }
    if (key === "Escape") {
      handled();
      if (picks.length > 0) setPicks([]);
      else if (query !== "") setQuery("");
      else if (typeTab !== "all" || secondary !== "all") {
        setTypeTab("all");
        setSecondary("all");
      } else props.onHide();
      return;
    }

    const input = inputRef.current;
    const inSearch = input !== null && event.target === input;
    const textEntry = isTextEntryTarget(event.target);
    if (textEntry && !inSearch) return;

    if (key === " " && current !== null && !(inSearch && query !== "")) return handled(), setPreviewId(current.id);
    if (key === "Enter" && targets.length > 0) {
      handled();
      void (event.altKey ? pasteOneByOne(targets) : paste(targets));
      return;
    }
    if (command && lower === "c" && current !== null) {
      const selectionInQuery = inSearch && query !== "" && input.selectionStart !== input.selectionEnd;
      if (selectionInQuery) return; // the browser copies the selected text
      handled();
      copy(current.id).catch(() => {});
      return;
    }
    if (command && lower === "p" && current !== null) return handled(), void togglePin(current);
    if (command && key === "Backspace" && current !== null) return handled(), void remove(current);
    if (command && /^[1-9]$/.test(key)) {
      handled();
      const n = Number(key) - 1;
      if (secondary === "snippets") {
        if (snippets[n]) pasteSnippet(snippets[n].id);
      } else if (visible[n]) void paste([visible[n].id]);
      return;
    }
    if (key.startsWith("Arrow") && visible.length > 0) {
      handled();
      const at = Math.max(0, visible.findIndex((item) => item.id === current?.id));
      const vertical = key === "ArrowUp" || key === "ArrowDown";
      const forward = key === "ArrowRight" || key === "ArrowDown";
      const step = vertical ? gridColumnCount(stripRef.current) : 1;
      const last = visible.length - 1;
      const to = command ? (forward ? last : 0) : forward ? Math.min(last, at + step) : Math.max(0, at - step);
      const target = visible[to].id;
      if (event.shiftKey) {
        setPicks((now) => {
          const base = now.length > 0 ? now : current !== null ? [current.id] : [];
          return base.includes(target) ? base : [...base, target];
        });
      }
      setSelectedId(target);
      return;
    }
    if (key.length === 1 && key !== " " && !command && !event.altKey && !textEntry) focusSearch();
  };
  const keyRef = useRef(onKey);
  keyRef.current = onKey;
  useEffect(() => {
    const listener = (event: KeyboardEvent) => keyRef.current(event);
    window.addEventListener("keydown", listener);
    return () => window.removeEventListener("keydown", listener);
  }, []);

  // --- rendering ---
  const filtered = query !== "" || typeTab !== "all" || secondary !== "all";
  let empty = null;
  if (loaded && secondary === "snippets" && snippets.length === 0) {
    empty = (
      <div class="empty">
        <BracesIcon size={20} />
        <h2>No snippets yet</h2>
        <p>Save text you paste often — an address, a reply, a command.</p>
        <button type="button" class="btn secondary" onClick={() => setComposerMode("snippet")}>
          New snippet
        </button>
      </div>
    );
  } else if (loaded && secondary !== "snippets" && visible.length === 0) {
    empty = filtered ? (
      <div class="empty">
        <h2>{query !== "" ? `Nothing matches “${query}”` : "Nothing here yet"}</h2>
        <p>Search also looks at words inside screenshots.</p>
        <button type="button" class="btn secondary" onClick={showEverything}>
          Show everything
        </button>
      </div>
    ) : (
      <div class="empty">
        <h2>Copy something — it lands here</h2>
        <p>
          Text, links, colours, files and screenshots. Open the shelf any time with{" "}
          <kbd class="keycap">{formatShortcut(settings.global_shortcut)}</kbd>
        </p>
      </div>
    );
  }

  // Only the rows in or near the view are built; spacers stand in for the others.
  const range = useCardWindow(
    stripRef,
    secondary === "snippets" ? snippets.length : visible.length,
    settings.compact_mode ? "compact" : "shelf",
  );
  const spacer = (rows: number, key: string) =>
    rows > 0 && <li key={key} class="strip-spacer" aria-hidden="true" style={{ gridRow: `span ${rows}` }} />;
  const built =
    secondary === "snippets"
      ? snippets.slice(range.start, range.end).map((snippet, at) => {
          const index = range.start + at;
          return (
            <li key={snippet.id} data-id={snippet.id} style={{ "--i": String(Math.min(index, 9)) }}>
              <SnippetCard snippet={snippet} index={index} onPaste={() => pasteSnippet(snippet.id)} />
            </li>
          );
        })
      : visible.slice(range.start, range.end).map((item, at) => {
          const pickAt = picks.indexOf(item.id);
          // Keyed by place: a new answer updates the cards' elements in place instead of building new ones.
          return (
            <HistoryListItem
              key={range.start + at}
              item={item}
              index={range.start + at}
              selected={item.id === current?.id}
              picked={pickAt >= 0}
              pickIndex={pickAt >= 0 ? pickAt + 1 : undefined}
              actions={cardActions}
            />
          );
        });
  const cards = [spacer(range.rowsBefore, " before"), ...built, spacer(range.rowsAfter, " after")];

  return (
    <div class="shelf" onMouseDown={() => setMenu(null)}>
      <ShelfSearchBar query={query} onQueryChange={changeQuery} inputRef={inputRef} />
      <div class="shelf-body">
        <FilterSidebar
          typeTab={typeTab}
          secondary={secondary}
          counts={counts}
          collections={collections}
          captureEnabled={settings.capture_enabled}
          onTypeTab={chooseTypeTab}
          onSecondary={chooseSecondary}
          onDeleteCollection={(id) => void deleteCollection(id)}
          onResumeCapture={() => void resumeCapture()}
          onNew={() => setComposerMode((mode) => (mode === null ? "snippet" : null))}
          onOpenSettings={props.onOpenSettings}
        />
        <div class="shelf-main">
          {previewItem !== null ? (
            <PreviewPanel
              item={previewItem}
              onClose={() => setPreviewId(null)}
              onSave={(text) => saveText(previewItem.id, text)}
              onPaste={() => void paste([previewItem.id])}
              onCopy={() => copy(previewItem.id).catch(() => {})}
              onCopyOcr={() => void copyOcr(previewItem.id)}
            />
          ) : (
            <CardStrip stripRef={stripRef} empty={empty}>
              {cards}
            </CardStrip>
          )}
          <ShelfFooter
            count={secondary === "snippets" ? snippets.length : visible.length}
            picked={picks.length}
            preview={previewItem !== null}
          />
        </div>
      </div>
      {composerMode !== null && (
        <NewClipComposer
          mode={composerMode}
          title={composerTitle}
          body={composerBody}
          onMode={setComposerMode}
          onTitle={setComposerTitle}
          onBody={setComposerBody}
          onCancel={() => setComposerMode(null)}
          onSubmit={() => void submitComposer()}
        />
      )}
      {menu !== null && menuItem !== null && (
        <CardContextMenu
          x={menu.x}
          y={menu.y}
          item={menuItem}
          collections={collections}
          onPaste={() => void paste([menuItem.id])}
          onCopy={() => copy(menuItem.id).catch(() => {})}
          onPin={() => void togglePin(menuItem)}
          onDelete={() => void remove(menuItem)}
          onPreview={() => setPreviewId(menuItem.id)}
          onOcr={() => void copyOcr(menuItem.id)}
          onCollect={(collectionId) => void collect(collectionId, menuItem.id)}
          onClose={() => setMenu(null)}
        />
      )}
    </div>
  );
}
