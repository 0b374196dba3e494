import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launch, openPage, openShelf, screenshot } from "./harness";
import { historySeed } from "./history";

let browser: Browser;
beforeAll(async () => {
  browser = await launch();
});
afterAll(async () => {
  await browser?.close();
});

function withCollections(count: number) {
  const seed = historySeed();
  seed.collections = Array.from({ length: count }, (_, n) => ({
    id: `col-${n + 1}`,
    name: `Collection ${n + 1}`,
    color: "#7dd3fc",
    created_at: "",
    item_count: 0,
    item_ids: [],
  }));
  return seed;
}

/** Whether the element is inside the shelf and is what a click at its centre reaches. */
function reachable(page: Page, selector: string): Promise<boolean> {
  return page.evaluate((selector) => {
    const element = document.querySelector(selector)!;
    const box = element.getBoundingClientRect();
    const shelf = document.querySelector(".shell")!.getBoundingClientRect();
    const inside = box.top >= shelf.top && box.bottom <= shelf.bottom && box.left >= shelf.left && box.right <= shelf.right;
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return inside && hit !== null && element.contains(hit);
  }, selector);
}

describe("the sidebar", () => {
  it.each([
    ["the normal size", 8, false],
    ["the compact size", 3, true],
  ])("in %s with %i collections keeps New and the gear in the shelf and scrolls the collections", async (_size, count, compact) => {
    const { context, page } = await openPage(browser, { seed: withCollections(count), settings: { compact_mode: compact } });
    await openShelf(page);
    expect(await reachable(page, ".side-new")).toBe(true);
    expect(await reachable(page, '.sidebar [aria-label="Settings"]')).toBe(true);
    const last = page.getByRole("button", { name: `Collection ${count}` });
    await last.scrollIntoViewIfNeeded();
    await last.click();
    expect(await last.getAttribute("aria-pressed")).toBe("true");
    expect(await reachable(page, ".side-new")).toBe(true);
    await screenshot(page, `sidebar-${count}-collections`);
    await context.close();
  });

  it("gives each library and saved entry its kind's colour", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    const tones = await page.evaluate(() =>
      [...document.querySelectorAll<HTMLElement>(".side-item[data-tone]")].map((item) =>
        getComputedStyle(item).getPropertyValue("--tone").trim(),
      ),
    );
    // All items keeps the neutral tone; the others have colours of their own.
    expect(tones[0]).toBe("#e8e8ee");
    expect(new Set(tones.slice(1)).size).toBe(tones.length - 1);
    expect(tones.slice(1)).not.toContain("#e8e8ee");
    await context.close();
  });
});
