import { describe, expect, it } from "vitest";
import { cardRange, rowAt, UNMEASURED_CARDS, type GridMetrics } from "./cardWindow";

// The shelf's grid: 4 columns of 204 px rows 12 px apart, 484 px of view (2.2 rows); compact: 5 of 168 + 10.
const shelf: GridMetrics = { columns: 4, rowHeight: 204, rowPitch: 216, paddingTop: 4, viewHeight: 484 };
const compact: GridMetrics = { columns: 5, rowHeight: 168, rowPitch: 178, paddingTop: 4, viewHeight: 404 };

describe("cardRange", () => {
  it.each([
    ["an unmeasured grid builds a fixed number of cards", null, 0, 1000, 0, UNMEASURED_CARDS, 0, 0],
    ["a short unmeasured list is built whole", null, 0, 6, 0, 6, 0, 0],
    ["at the top: the rows in view and two more", shelf, 0, 1000, 0, 24, 0, 244],
    ["scrolled down: one row above the view too", shelf, 10, 1000, 36, 64, 9, 234],
    ["at the end: the last rows, the last one partly filled", shelf, 247, 1000 - 2, 984, 998, 246, 0],
    ["a list that became shorter under a deep scroll shows its last rows", shelf, 200, 30, 16, 30, 4, 0],
    ["a list shorter than the view is built whole", shelf, 0, 7, 0, 7, 0, 0],
    ["compact: five columns", compact, 3, 100, 10, 45, 2, 11],
  ])("%s", (_, metrics, firstRow, count, start, end, rowsBefore, rowsAfter) => {
    expect(cardRange(metrics, firstRow, count)).toEqual({ start, end, rowsBefore, rowsAfter });
  });

  it("keeps every card in exactly one place: built, or in a spacer's rows", () => {
    for (const count of [1, 4, 5, 23, 24, 25, 1000]) {
      for (const firstRow of [0, 1, 2, 5, 100, 300]) {
        const range = cardRange(shelf, firstRow, count);
        const rows = Math.ceil(count / shelf.columns);
        const builtRows = Math.ceil((range.end - range.start) / shelf.columns);
        expect(range.start).toBe(range.rowsBefore * shelf.columns);
        expect(range.rowsBefore + builtRows + range.rowsAfter).toBe(rows);
        expect(range.end).toBeGreaterThan(range.start);
      }
    }
  });
});

describe("rowAt", () => {
  it("counts rows from below the grid's top padding", () => {
    expect([0, 4, 219, 220, 4 + 216 * 10].map((top) => rowAt(shelf, top))).toEqual([0, 0, 0, 1, 10]);
  });
});
