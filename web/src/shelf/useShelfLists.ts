// The shelf's lists (history, snippets, collections) and their loads: at every change of the filters, at every
// history event, and whenever the view asks after a change of its own, through a load gate: one load at a time,
// and while the shelf is hidden history events load at most once a second (the shelf's opening loads at once).

import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { CommandClient, errorText } from "../api/commands";
import { listenEvent } from "../api/events";
import type { ClipboardItem, Collection, Snippet } from "../api/types";
import { createLoadGate, HIDDEN_LOAD_INTERVAL_MS, type LoadGate, type LoadReason } from "../ui/loadGate";
import { collectionFilter, type Secondary } from "./filters";

export interface ListFilters {
  query: string;
  secondary: Secondary;
}

export interface ShelfListsOptions extends ListFilters {
  /** The shelf is shown: history events then load without waiting. */
  open: boolean;
  onError: (text: string | null) => void;
  /** Called with each new history answer before it is shown. */
  onItems: (items: ClipboardItem[]) => void;
}

export interface ShelfLists {
  items: ClipboardItem[];
  snippets: Snippet[];
  collections: Collection[];
  /** The first load has finished, well or not. */
  loaded: boolean;
  /** Loads with the filters of this moment. */
  reload(): void;
  /** Loads at once with filters that the view is about to render, so that the answer may land in their frame. */
  reloadWith(filters: ListFilters): void;
}

const filtersKey = ({ query, secondary }: ListFilters) => `${secondary}\n${query}`;

/** Loads read the filters of the moment they start; answers replace the lists as they arrive, the last one winning. */
export function useShelfLists(options: ShelfListsOptions): ShelfLists {
  const [items, setItems] = useState<ClipboardItem[]>([]);
  const [snippets, setSnippets] = useState<Snippet[]>([]);
  const [collections, setCollections] = useState<Collection[]>([]);
  const [loaded, setLoaded] = useState(false);
  const latest = useRef(options);
  latest.current = options;
  const filters = useRef<ListFilters>(options);
  filters.current = { query: options.query, secondary: options.secondary };
  const loadedFilters = useRef<string | null>(null);

  const load = async () => {
    const { query, secondary } = filters.current;
    loadedFilters.current = filtersKey(filters.current);
    try {
      const [nextItems, nextSnippets, nextCollections] = await Promise.all([
        CommandClient.listHistory({ query: query === "" ? null : query, collectionId: collectionFilter(secondary) }),
        CommandClient.listSnippets(),
        CommandClient.listCollections(),
      ]);
      setItems(nextItems);
      setSnippets(nextSnippets);
      setCollections(nextCollections);
      latest.current.onError(null);
      latest.current.onItems(nextItems);
    } catch (error) {
      latest.current.onError(errorText(error));
    } finally {
      setLoaded(true);
    }
  };
  const gate = useRef<LoadGate | null>(null);
  gate.current ??= createLoadGate(() => load(), () => latest.current.open, HIDDEN_LOAD_INTERVAL_MS);
  const request = (reason: LoadReason) => gate.current!.request(reason);
  const reload = () => request("now");

  // A change of the filters loads, unless its load has already started (a search key starts it at once).
  useLayoutEffect(() => {
    if (loadedFilters.current !== filtersKey(filters.current)) reload();
  }, [options.query, options.secondary]);
  useEffect(() => {
    const stop = listenEvent("clipboard-history-changed", () => request("event"));
    return () => {
      stop();
      gate.current?.dispose();
    };
  }, []);

  return {
    items,
    snippets,
    collections,
    loaded,
    reload,
    reloadWith: (next) => {
      filters.current = { ...next };
      reload();
    },
  };
}
