// The shelf's selection: the selected card, the ordered picks of a multi-paste and the arrow keys' moves.

import { useState } from "preact/hooks";
import type { ClipboardItem } from "../api/types";
import type { ArrowKey } from "./shelfKeys";

/**
 * The index an arrow key moves to from `at` in a grid of `count` cards laid out in `columns` columns: one card
 * across, one row up or down, or the first or last card with `toEnd`; never past either end.
 */
export function arrowTarget(key: ArrowKey, toEnd: boolean, at: number, count: number, columns: number): number {
  const last = count - 1;
  const forward = key === "ArrowRight" || key === "ArrowDown";
  if (toEnd) return forward ? last : 0;
  const step = key === "ArrowUp" || key === "ArrowDown" ? columns : 1;
  return forward ? Math.min(last, at + step) : Math.max(0, at - step);
}

export interface ShelfSelection {
  selectedId: string | null;
  picks: string[];
  select(id: string | null): void;
  togglePick(id: string): void;
  clearPicks(): void;
  /** After a load: keeps the selected card when it is still listed, else selects the first one. */
  keepOrFirst(items: ClipboardItem[]): void;
  /** An arrow key's move among `visible` from `current`; `extend` adds the target to the picks. */
  move(visible: ClipboardItem[], current: ClipboardItem | null, key: ArrowKey, toEnd: boolean, extend: boolean, columns: number): void;
}

export function useShelfSelection(): ShelfSelection {
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [picks, setPicks] = useState<string[]>([]);
  return {
    selectedId,
    picks,
    select: setSelectedId,
    togglePick: (id) => setPicks((now) => (now.includes(id) ? now.filter((pick) => pick !== id) : [...now, id])),
    clearPicks: () => setPicks((now) => (now.length === 0 ? now : [])),
    keepOrFirst: (items) =>
      setSelectedId((selected) =>
        selected !== null && items.some((item) => item.id === selected) ? selected : (items[0]?.id ?? null),
      ),
    move: (visible, current, key, toEnd, extend, columns) => {
      const at = Math.max(0, visible.findIndex((item) => item.id === current?.id));
      const target = visible[arrowTarget(key, toEnd, at, visible.length, columns)].id;
      if (extend) {
        setPicks((now) => {
          const base = now.length > 0 ? now : current !== null ? [current.id] : [];
          return base.includes(target) ? base : [...base, target];
        });
      }
      setSelectedId(target);
    },
  };
}
