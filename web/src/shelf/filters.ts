// The shelf's filters: the Library tabs by kind, the Saved entries and the collections.

import type { ClipboardItem, Snippet } from "../api/types";
import { isFromDevice } from "../ui/display";
import { BracesIcon, FileIcon, GridIcon, ImageIcon, LinkIcon, PhoneIcon, PinIcon, TextIcon, type Icon } from "../ui/icons";

export type TypeTab = "all" | "text" | "images" | "links" | "files";
/** "all", "pinned", "snippets", "devices" or the id of a collection. */
export type Secondary = string;

export interface FilterEntry<Id extends string> {
  id: Id;
  label: string;
  tone: string;
  Icon: Icon;
}

export const libraryFilters: FilterEntry<TypeTab>[] = [
  { id: "all", label: "All items", tone: "all", Icon: GridIcon },
  { id: "text", label: "Text", tone: "text", Icon: TextIcon },
  { id: "images", label: "Images", tone: "image", Icon: ImageIcon },
  { id: "links", label: "Links", tone: "link", Icon: LinkIcon },
  { id: "files", label: "Files", tone: "file", Icon: FileIcon },
];

export const savedFilters: FilterEntry<"pinned" | "snippets" | "devices">[] = [
  { id: "pinned", label: "Pinned", tone: "rich", Icon: PinIcon },
  { id: "snippets", label: "Snippets", tone: "snippet", Icon: BracesIcon },
  { id: "devices", label: "iPhone", tone: "device", Icon: PhoneIcon },
];

export const collectionPalette = ["#ffb547", "#7dd3fc", "#f0abfc", "#86efac", "#fca5a5"];

const SAVED_IDS = new Set(["all", "pinned", "snippets", "devices"]);

/** The collection id that `secondary` names, or null for the other entries. */
export function collectionFilter(secondary: Secondary): string | null {
  return SAVED_IDS.has(secondary) ? null : secondary;
}

export function matchesTypeTab(item: ClipboardItem, tab: TypeTab): boolean {
  switch (tab) {
    case "all":
      return true;
    case "text":
      return item.kind === "text" || item.kind === "rich_text" || item.kind === "color";
    case "images":
      return item.kind === "image";
    case "links":
      return item.kind === "url";
    case "files":
      return item.kind === "file_reference";
  }
}

/** The cards the grid shows; none under Snippets, which shows the snippets instead. */
export function visibleItems(items: ClipboardItem[], typeTab: TypeTab, secondary: Secondary): ClipboardItem[] {
  if (secondary === "snippets") return [];
  return items.filter(
    (item) =>
      matchesTypeTab(item, typeTab) &&
      (secondary !== "pinned" || item.is_pinned) &&
      (secondary !== "devices" || isFromDevice(item)),
  );
}

export type FilterCounts = Record<TypeTab | "pinned" | "snippets" | "devices", number>;

/** Counts over the loaded items, so they follow the search text and the collection filter. */
export function filterCounts(items: ClipboardItem[], snippets: Snippet[]): FilterCounts {
  const count = (test: (item: ClipboardItem) => boolean) => items.filter(test).length;
  return {
    all: items.length,
    text: count((item) => matchesTypeTab(item, "text")),
    images: count((item) => matchesTypeTab(item, "images")),
    links: count((item) => matchesTypeTab(item, "links")),
    files: count((item) => matchesTypeTab(item, "files")),
    pinned: count((item) => item.is_pinned),
    snippets: snippets.length,
    devices: count(isFromDevice),
  };
}
