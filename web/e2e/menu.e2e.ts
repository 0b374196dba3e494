import type { Browser } from "playwright-core";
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

describe("the context menu", () => {
  it("fits in the shelf with 20 collections and a 311-character name, scrolls them, takes the focus and closes on Escape", async () => {
    const seed = historySeed();
    seed.collections = Array.from({ length: 20 }, (_, n) => ({
      id: `col-${n + 1}`,
      name: n === 0 ? "A very long collection name ".repeat(11).slice(0, 311) : `Collection ${n + 1}`,
      color: "#7dd3fc",
      created_at: "",
      item_count: 0,
      item_ids: [],
    }));
    const { context, page } = await openPage(browser, { seed });
    await openShelf(page);
    // The last card of the second row, near the shelf's right edge and its bottom.
    await page.locator(".clip-card").nth(7).click({ button: "right", position: { x: 170, y: 180 } });
    await page.waitForSelector(".context-menu");
    await page.waitForTimeout(300);
    const layout = await page.evaluate(() => {
      const menu = document.querySelector<HTMLElement>(".context-menu")!;
      const box = menu.getBoundingClientRect();
      const shelf = document.querySelector(".shell")!.getBoundingClientRect();
      const list = menu.querySelector<HTMLElement>(".menu-collections");
      const long = [...menu.querySelectorAll<HTMLElement>(".menu-label")].find((label) => label.textContent!.length > 300);
      return {
        margins: [box.left - shelf.left, box.top - shelf.top, shelf.right - box.right, shelf.bottom - box.bottom],
        scrolls: list !== null && list.scrollHeight > list.clientHeight,
        clipped: long !== undefined && long.scrollWidth > long.clientWidth && getComputedStyle(long).textOverflow === "ellipsis",
        focused: menu.contains(document.activeElement),
      };
    });
    await screenshot(page, "context-menu-crowded");
    for (const margin of layout.margins) expect(margin).toBeGreaterThanOrEqual(8);
    expect(layout).toMatchObject({ scrolls: true, clipped: true, focused: true });
    await page.getByRole("menuitem", { name: "Delete" }).click({ trial: true });
    await page.keyboard.press("Escape");
    expect(await page.locator(".context-menu").count()).toBe(0);
    await context.close();
  });
});
