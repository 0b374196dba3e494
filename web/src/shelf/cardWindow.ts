// The card grid builds only the rows in or near its view: a long history would otherwise cost the style, layout
// and paint of every card at each opening and each search answer. Rows outside the window are stood in for by
// two spacers of the same height, so the scroll bar and the scroll position are those of the whole list.

import type { RefObject } from "preact";
import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { gridColumnCount } from "./CardStrip";

/** The grid as laid out: its columns, the height of a row and the distance from one row to the next. */
export interface GridMetrics {
  columns: number;
  rowHeight: number;
  rowPitch: number;
  paddingTop: number;
  viewHeight: number;
}

/** The cards [start, end) that the grid builds, and the rows the spacers stand in for before and after them. */
export interface CardRange {
  start: number;
  end: number;
  rowsBefore: number;
  rowsAfter: number;
}

/** The rows that the view shows, partly or wholly, from first to last. */
export interface RowsInView {
  first: number;
  last: number;
}

/** Rows built beyond the view on either side, so that scrolling and the arrow keys find them ready. */
const ROWS_BEFORE = 1;
const ROWS_AFTER = 1;
/** Cards built while the grid has not been laid out (and has no geometry to go by). */
export const UNMEASURED_CARDS = 40;

/** The grid's geometry, or null while it has none (not laid out, or no rows of a fixed height). */
export function measureGrid(grid: HTMLElement): GridMetrics | null {
  const style = getComputedStyle(grid);
  const rowHeight = parseFloat(style.gridAutoRows);
  const viewHeight = grid.clientHeight;
  if (!(rowHeight > 0) || !(viewHeight > 0)) return null;
  return {
    columns: gridColumnCount(grid),
    rowHeight,
    rowPitch: rowHeight + (parseFloat(style.rowGap) || 0),
    paddingTop: parseFloat(style.paddingTop) || 0,
    viewHeight,
  };
}

/** The rows in view at this scroll position (rows begin below the grid's top padding). */
export function rowsInView(metrics: GridMetrics, scrollTop: number): RowsInView {
  const top = Math.max(0, scrollTop - metrics.paddingTop);
  const bottom = Math.max(top, scrollTop + metrics.viewHeight - metrics.paddingTop - 1);
  return { first: Math.floor(top / metrics.rowPitch), last: Math.floor(bottom / metrics.rowPitch) };
}

/** The cards to build of `count` cards while the view shows the rows `view`. */
export function cardRange(metrics: GridMetrics | null, view: RowsInView, count: number): CardRange {
  if (metrics === null) return { start: 0, end: Math.min(count, UNMEASURED_CARDS), rowsBefore: 0, rowsAfter: 0 };
  const { columns } = metrics;
  const rows = Math.ceil(count / columns);
  const shown = view.last - view.first + 1;
  // A list that has just become shorter may still be scrolled past its end until the browser clamps it.
  const first = Math.min(view.first, Math.max(0, rows - shown));
  const startRow = Math.max(0, first - ROWS_BEFORE);
  const endRow = Math.min(rows, first + shown + ROWS_AFTER);
  return {
    start: startRow * columns,
    end: Math.min(count, endRow * columns),
    rowsBefore: startRow,
    rowsAfter: Math.max(0, rows - endRow),
  };
}

const sameMetrics = (a: GridMetrics | null, b: GridMetrics | null) =>
  a === b ||
  (a !== null &&
    b !== null &&
    a.columns === b.columns &&
    a.rowHeight === b.rowHeight &&
    a.rowPitch === b.rowPitch &&
    a.paddingTop === b.paddingTop &&
    a.viewHeight === b.viewHeight);

/**
 * The range of `count` cards that the grid in `gridRef` builds, following its scrolling and its size. The grid
 * is measured again whenever it is replaced, resized or scrolled, and when `layout` (its size class) changes. A
 * change of `count` alone needs no measuring: the browser reports a scroll when the list shrinks under it.
 */
export function useCardWindow(gridRef: RefObject<HTMLElement | null>, count: number, layout: string): CardRange {
  const [metrics, setMetrics] = useState<GridMetrics | null>(null);
  const [view, setView] = useState<RowsInView>({ first: 0, last: 0 });
  const attached = useRef<{ element: HTMLElement; sync: () => void; detach: () => void } | null>(null);

  // The grid element comes and goes with the empty state and the preview: follow whichever is there.
  useLayoutEffect(() => {
    const element = gridRef.current;
    if (attached.current?.element === element) return;
    attached.current?.detach();
    attached.current = null;
    if (element === null) return;
    const sync = () => {
      const next = measureGrid(element);
      setMetrics((now) => (sameMetrics(now, next) ? now : next));
      const rows = next === null ? { first: 0, last: 0 } : rowsInView(next, element.scrollTop);
      setView((now) => (now.first === rows.first && now.last === rows.last ? now : rows));
    };
    const resize = typeof ResizeObserver === "function" ? new ResizeObserver(sync) : null;
    resize?.observe(element);
    element.addEventListener("scroll", sync, { passive: true });
    attached.current = {
      element,
      sync,
      detach: () => {
        resize?.disconnect();
        element.removeEventListener("scroll", sync);
      },
    };
    sync();
  });
  useLayoutEffect(() => attached.current?.sync(), [layout]);
  useEffect(() => () => attached.current?.detach(), []);

  return cardRange(metrics, view, count);
}

/**
 * Scrolls the grid so that the row of card `index` comes into view by its nearest edge, smoothly: what
 * scrollIntoView does for a card that is built, for one that is not built yet.
 */
export function scrollRowIntoView(grid: HTMLElement, index: number): void {
  const metrics = measureGrid(grid);
  if (metrics === null) return;
  const top = metrics.paddingTop + Math.floor(index / metrics.columns) * metrics.rowPitch;
  const bottom = top + metrics.rowHeight;
  if (top < grid.scrollTop) grid.scrollTo?.({ top, behavior: "smooth" });
  else if (bottom > grid.scrollTop + metrics.viewHeight) {
    grid.scrollTo?.({ top: bottom - metrics.viewHeight, behavior: "smooth" });
  }
}

/** Whenever the card `id` (at `index` among the cards) becomes the current one, scrolls it into view. */
export function useScrollToCard(gridRef: RefObject<HTMLElement | null>, id: string | null, index: number): void {
  useEffect(() => {
    const grid = gridRef.current;
    if (id === null || grid === null) return;
    const card = grid.querySelector(`[data-id="${id.replace(/["\\]/g, "\\$&")}"]`);
    if (card !== null) card.scrollIntoView?.({ block: "nearest", inline: "nearest", behavior: "smooth" });
    else scrollRowIntoView(grid, index);
  }, [id]);
}
