import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ClipboardItem } from "../api/types";
import { installFakeShell, itemFixture, removeFakeShell, settle, type FakeShell } from "../test/fakeShell";
import { HIDDEN_LOAD_INTERVAL_MS } from "../ui/loadGate";
import { useShelfLists, type ShelfLists } from "./useShelfLists";

let container: HTMLElement;
let shell: FakeShell;
// The answers of the history loads started so far, to be given in order by the test.
let pending: ((items: ClipboardItem[]) => void)[];
// When set, a history load is answered at once.
let immediate: boolean;
let lists: ShelfLists;

function Lists({ open, query }: { open: boolean; query: string }) {
  lists = useShelfLists({ query, secondary: "all", open, onError: () => {}, onItems: () => {} });
  return <p>{lists.items.map((item) => item.id).join(",")}</p>;
}

beforeEach(() => {
  container = document.createElement("div");
  document.body.appendChild(container);
  pending = [];
  immediate = false;
  shell = installFakeShell("main", (command) => {
    if (command !== "list_history") return [];
    if (immediate) return [itemFixture("now")];
    return new Promise<ClipboardItem[]>((resolve) => pending.push(resolve));
  });
});
afterEach(() => {
  render(null, container);
  container.remove();
  removeFakeShell();
  vi.useRealTimers();
});

const loads = () => shell.invoke.mock.calls.filter(([name]) => name === "list_history");
const answerLoad = (index: number, ids: string[]) => act(async () => pending[index](ids.map((id) => itemFixture(id))));
const fireEvents = (count: number) => act(async () => {
  for (let i = 0; i < count; i++) shell.fire("clipboard-history-changed", { id: `e${i}` });
});

describe("useShelfLists", () => {
  it("runs one load at a time: whatever asks during a load gets one more load after it", async () => {
    await act(async () => render(<Lists open={true} query="" />, container));
    await settle();
    expect(loads()).toHaveLength(1);
    await fireEvents(50);
    lists.reload();
    await settle();
    expect(loads()).toHaveLength(1);
    await answerLoad(0, ["old"]);
    await settle();
    expect(loads()).toHaveLength(2);
    await answerLoad(1, ["new", "old"]);
    await settle();
    expect(loads()).toHaveLength(2);
    expect(container.textContent).toBe("new,old");

    // Search keys typed during a load: one load after it, with the last query.
    await fireEvents(1);
    for (const query of ["a", "ab", "abc"]) await act(async () => render(<Lists open={true} query={query} />, container));
    await answerLoad(2, []);
    await settle();
    expect(loads()).toHaveLength(4);
    expect(loads()[3][1]).toMatchObject({ query: "abc" });
  });

  it("loads at most once a second for history events while hidden, at once when asked or shown", async () => {
    vi.useFakeTimers();
    immediate = true;
    await act(async () => render(<Lists open={false} query="" />, container));
    // A copy every 100 ms for 3.5 s.
    for (let tick = 0; tick < 35; tick++) {
      await fireEvents(1);
      await act(async () => void (await vi.advanceTimersByTimeAsync(100)));
    }
    const hidden = loads().length;
    expect(hidden).toBeGreaterThanOrEqual(3);
    expect(hidden).toBeLessThanOrEqual(1 + Math.ceil(3500 / HIDDEN_LOAD_INTERVAL_MS));
    // The opening's load does not wait, nor do history events while shown.
    lists.reload();
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    expect(loads()).toHaveLength(hidden + 1);
    await act(async () => render(<Lists open={true} query="" />, container));
    await fireEvents(1);
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    expect(loads()).toHaveLength(hidden + 2);
  });
});
