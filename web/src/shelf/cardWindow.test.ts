import { describe, expect, it } from "vitest";
import { cardRange, rowsInView, UNMEASURED_CARDS, type GridMetrics } from "./cardWindow";

// The shelf's grid: 4 columns of 204 px rows 12 px apart, 484 px of view (2.2 rows); compact: 5 of 168 + 10.
const shelf: GridMetrics = { columns: 4, rowHeight: 204, rowPitch: 216, paddingTop: 4, viewHeight: 484 };
const compact: GridMetrics = { columns: 5, rowHeight: 168, rowPitch: 178, paddingTop: 4, viewHeight: 404 };

const rows = (first: number, last: number) => ({ first, last });

describe("cardRange", () => {
  it.each([
    ["an unmeasured grid builds a fixed number of cards", null, rows(0, 0), 1000, 0, UNMEASURED_CARDS, 0, 0],
    ["a short unmeasured list is built whole", null, rows(0, 0), 6, 0, 6, 0, 0],
    ["at the top: the rows in view and one more", shelf, rows(0, 2), 1000, 0, 16, 0, 246],
    ["scrolled down: one row above the view too", shelf, rows(10, 12), 1000, 36, 56, 9, 236],
    ["at the end: the last rows, the last one partly filled", shelf, rows(247, 249), 998, 984, 998, 246, 0],
    ["a list that became shorter under a deep scroll shows its last rows", shelf, rows(200, 202), 30, 16, 30, 4, 0],
    ["a list shorter than the view is built whole", shelf, rows(0, 2), 7, 0, 7, 0, 0],
    ["compact: five columns", compact, rows(3, 5), 100, 10, 35, 2, 13],
  ])("%s", (_, metrics, view, count, start, end, rowsBefore, rowsAfter) => {
    expect(cardRange(metrics, view, count)).toEqual({ start, end, rowsBefore, rowsAfter });
  });

  it("keeps every card in exactly one place: built, or in a spacer's rows", () => {
    for (const count of [1, 4, 5, 15, 16, 17, 1000]) {
      for (const first of [0, 1, 2, 5, 100, 300]) {
        const range = cardRange(shelf, rows(first, first + 2), count);
        const builtRows = Math.ceil((range.end - range.start) / shelf.columns);
        expect(range.start).toBe(range.rowsBefore * shelf.columns);
        expect(range.rowsBefore + builtRows + range.rowsAfter).toBe(Math.ceil(count / shelf.columns));
        expect(range.end).toBeGreaterThan(range.start);
      }
    }
  });
});

describe("rowsInView", () => {
  it("counts the rows below the grid's top padding that the view shows, partly or wholly", () => {
    expect([0, 219, 220, 4 + 216 * 10].map((top) => rowsInView(shelf, top))).toEqual([
      rows(0, 2),
      rows(0, 3),
      rows(1, 3),
      rows(10, 12),
    ]);
  });
});
