import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { commandsNamed, launch, openPage, openShelf, screenshot, settled } from "./harness";

let browser: Browser;
beforeAll(async () => {
  browser = await launch();
});
afterAll(async () => {
  await browser?.close();
});

/** A desktop behind the transparent window, so that see-through parts show in screenshots. */
async function wallpaper(page: Page) {
  await page.addStyleTag({
    content: `html { background: radial-gradient(circle at 20% 80%, #2b6cb0, transparent 50%),
      radial-gradient(circle at 80% 60%, #d53f8c, transparent 50%), linear-gradient(160deg, #1a202c, #4a5568) !important; }`,
  });
}

const box = (page: Page, selector: string) => page.locator(selector).first().boundingBox();

async function grid(page: Page) {
  return page.evaluate(() => {
    const strip = document.querySelector(".card-strip")!;
    const style = getComputedStyle(strip);
    const cards = [...strip.querySelectorAll(":scope > li")].map((li) => li.getBoundingClientRect());
    return {
      columns: style.gridTemplateColumns.split(" ").length,
      rowHeight: cards[0].height,
      rowGap: parseFloat(style.rowGap),
      secondRowTop: cards.find((card) => card.top > cards[0].top)!.top - cards[0].top,
    };
  });
}

describe("the stage", () => {
  it("opens with shelf-open to the full panel and folds back to nothing on shelf-close", async () => {
    const { context, page } = await openPage(browser);
    expect(await page.locator(".stage").getAttribute("data-state")).toBe("closed");
    await page.waitForTimeout(300);
    expect(await page.locator(".shell").evaluate((el) => getComputedStyle(el).opacity)).toBe("0");
    await openShelf(page);
    expect(await box(page, ".shell")).toMatchObject({ x: 50, y: 0, width: 1000, height: 560 });
    await page.evaluate(() => (window as any).__double.fire("shelf-close"));
    await page.waitForTimeout(300);
    expect(await page.locator(".stage").getAttribute("data-state")).toBe("closed");
    expect(await box(page, ".shell")).toMatchObject({ width: 180, height: 24 });
    await context.close();
  });

  it("lays the cards out in 4 columns of 204 px rows, and 5 of 168 px when compact", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    expect(await grid(page)).toEqual({ columns: 4, rowHeight: 204, rowGap: 12, secondRowTop: 216 });
    await wallpaper(page);
    await screenshot(page, "shelf-black-40-cards");
    const compact = await openPage(browser, { settings: { compact_mode: true } });
    await openShelf(compact.page);
    expect(await grid(compact.page)).toEqual({ columns: 5, rowHeight: 168, rowGap: 10, secondRowTop: 178 });
    expect(await box(compact.page, ".shell")).toMatchObject({ width: 1000, height: 480 });
    await wallpaper(compact.page);
    await screenshot(compact.page, "shelf-compact");
    await compact.context.close();
    await context.close();
  });

  it("keeps the shelf dark under the light theme and paints the frosted body opaque, tinted by the darkness", async () => {
    const { context, page } = await openPage(browser, { settings: { appearance: "light", theme: "frosted", darkness: 40 } });
    await wallpaper(page);
    await openShelf(page);
    const colours = await page.evaluate(() => ({
      theme: document.documentElement.dataset.theme,
      text: getComputedStyle(document.querySelector(".side-item:not(.active)")!).color,
      background: getComputedStyle(document.querySelector(".shell")!).backgroundImage,
    }));
    expect(colours.theme).toBe("light");
    expect(colours.text).toBe("rgb(161, 161, 168)");
    // 40 % of rgb(10, 10, 12) over rgb(38, 40, 48).
    expect(colours.background).toContain("color(srgb 0.105098 0.109804 0.131765)");
    await screenshot(page, "shelf-frosted-light-theme");
    await context.close();
  });

  it("shows the empty shelf with the shortcut", async () => {
    const { context, page } = await openPage(browser, { seed: { items: [], snippets: [], collections: [] } });
    await wallpaper(page);
    await openShelf(page);
    expect(await page.locator(".empty h2").textContent()).toBe("Copy something — it lands here");
    expect(await page.locator(".empty .keycap").textContent()).toBe("Alt Shift V");
    await screenshot(page, "shelf-empty");
    await context.close();
  });
});

describe("finding and acting on cards", () => {
  it("narrows the cards by search and by filter", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    await page.keyboard.type("report");
    await page.waitForFunction(() => document.querySelectorAll(".clip-card").length === 1);
    expect(await page.locator(".clip-card").getAttribute("aria-label")).toBe("File: quarterly-report.pdf");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.querySelector(".foot-count")?.textContent === "40 items");
    await page.getByRole("button", { name: /^Images/ }).click();
    expect(await page.locator(".clip-card").count()).toBe(5);
    await page.getByRole("button", { name: /^Pinned/ }).click();
    expect(await page.locator(".clip-card").count()).toBe(3);
    await page.keyboard.type("sales");
    await page.waitForFunction(() => document.querySelector(".empty h2")?.textContent === "Nothing matches “sales”");
    await page.getByRole("button", { name: "Show everything" }).click();
    await page.waitForFunction(() => document.querySelector(".foot-count")?.textContent === "40 items");
    await context.close();
  });

  it("shows the selection of a first card of another kind in its own colours from the answer's first frame", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    const first = () => page.locator(".clip-card").first().getAttribute("data-tone");
    expect(await first()).not.toBe("file");
    // The selected first card's outline in each frame from the one that shows the file card on.
    const outlines = page.evaluate(
      () =>
        new Promise<string[]>((resolve) => {
          const seen: string[] = [];
          const sample = () => {
            const card = document.querySelector<HTMLElement>(".clip-card");
            if (card?.dataset.tone === "file") seen.push(getComputedStyle(card).boxShadow);
            if (seen.length < 6) requestAnimationFrame(sample);
            else resolve(seen);
          };
          requestAnimationFrame(sample);
        }),
    );
    await page.keyboard.type("report");
    const seen = await outlines;
    expect(await page.locator(".clip-card.selected").getAttribute("data-tone")).toBe("file");
    expect(seen).toEqual(Array(6).fill(seen[5]));
    await context.close();
  });

  it("builds the rows in view and follows scrolling and the keyboard over the whole list", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    const strip = () =>
      page.evaluate(() => {
        const grid = document.querySelector(".card-strip")!;
        const view = grid.getBoundingClientRect();
        const selected = grid.querySelector(".clip-card.selected")?.getBoundingClientRect();
        return {
          built: [...grid.querySelectorAll("li[data-id]")].map((li) => (li as HTMLElement).dataset.id),
          scrollHeight: grid.scrollHeight,
          selected: grid.querySelector(".clip-card.selected")?.closest("li")?.dataset.id,
          selectedInView: !!selected && selected.top >= view.top - 1 && selected.bottom <= view.bottom + 1,
        };
      });
    const first = await strip();
    expect(first.built.length).toBeLessThan(40);
    expect(first.built[0]).toBe("item-01");
    // 10 rows of 204 px, 12 px apart, within the padding: the scroll range is that of all 40 cards.
    expect(first.scrollHeight).toBe(4 + 10 * 204 + 9 * 12 + 18);
    await page.keyboard.press("Control+ArrowDown");
    await page.waitForFunction(() => {
      const card = document.querySelector(".card-strip .clip-card.selected");
      const view = document.querySelector(".card-strip")!.getBoundingClientRect();
      return card?.closest("li")?.dataset.id === "item-40" && card.getBoundingClientRect().bottom <= view.bottom + 1;
    });
    const last = await strip();
    expect(last).toMatchObject({ selected: "item-40", selectedInView: true });
    expect(last.built).not.toContain("item-01");
    expect(await page.locator(".foot-count").textContent()).toBe("40 items");
    await page.keyboard.press("Shift+ArrowUp");
    expect(await page.locator(".clip-card.selected .pick-badge").textContent()).toBe("2");
    await page.locator(".card-strip").evaluate((grid) => grid.scrollTo({ top: 0 }));
    await page.waitForFunction(() => document.querySelector(".card-strip li[data-id]")?.getAttribute("data-id") === "item-01");
    await page.keyboard.press("Control+ArrowUp");
    await page.waitForTimeout(400);
    expect(await strip()).toMatchObject({ selected: "item-01", selectedInView: true });
    await context.close();
  });

  it("pastes with Return, pins with Ctrl+P, deletes with Ctrl+Backspace and hides with Escape", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Control+p");
    await page.waitForSelector(".notch-toast:text('Unpinned')");
    expect(await commandsNamed(page, "set_item_pinned")).toEqual([{ id: "item-02", pinned: false }]);
    await page.keyboard.press("Control+Backspace");
    await page.waitForSelector(".notch-toast:text('Deleted')");
    expect(await commandsNamed(page, "delete_item")).toEqual([{ id: "item-02" }]);
    expect(await page.locator(".clip-card.selected").getAttribute("aria-label")).toBe("Image: Build succeeded in 41.2 s");
    await page.keyboard.press("Shift+ArrowRight");
    await page.keyboard.press("Enter");
    await page.waitForSelector('.stage[data-state="closed"]');
    expect(await commandsNamed(page, "paste_items_joined")).toEqual([{ ids: ["item-03", "item-04"], separator: "newline" }]);
    await openShelf(page);
    await page.keyboard.press("Enter");
    await page.waitForSelector('.stage[data-state="closed"]');
    expect(await commandsNamed(page, "paste_item")).toEqual([{ id: "item-01" }]);
    await openShelf(page);
    await page.keyboard.press("Escape");
    await page.waitForSelector('.stage[data-state="closed"]');
    expect(await commandsNamed(page, "hide_shelf")).toHaveLength(1);
    await context.close();
  });

  it("copies and pins from the card's hover buttons and pastes on a double click", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    const card = page.locator(".clip-card").nth(4);
    await card.hover();
    await page.waitForTimeout(200);
    await screenshot(page, "shelf-card-hover");
    // The buttons sit where the card's time is: the time must not show through them or between them.
    const shownUnderButtons = await card.evaluate((element) => {
      const buttons = element.querySelector(".card-actions")!.getBoundingClientRect();
      return [...element.querySelectorAll(".card-time")]
        .filter((text) => {
          const box = text.getBoundingClientRect();
          const overlaps = box.left < buttons.right && box.right > buttons.left && box.top < buttons.bottom && box.bottom > buttons.top;
          return overlaps && getComputedStyle(text).opacity !== "0";
        })
        .map((text) => text.textContent);
    });
    expect(shownUnderButtons).toEqual([]);
    await card.getByRole("button", { name: "Copy" }).click();
    await page.waitForSelector(".clip-card.just-copied");
    expect(await commandsNamed(page, "copy_item_to_clipboard")).toEqual([{ id: "item-05" }]);
    await card.getByRole("button", { name: "Pin" }).click();
    expect(await commandsNamed(page, "set_item_pinned")).toEqual([{ id: "item-05", pinned: true }]);
    await page.locator(".clip-card").nth(0).dblclick();
    await page.waitForSelector('.stage[data-state="closed"]');
    expect(await commandsNamed(page, "paste_item")).toEqual([{ id: "item-01" }]);
    await context.close();
  });

  it("shows a failed paste in the banner and keeps the shelf open", async () => {
    const { context, page } = await openPage(browser, { failing: { paste_item: "item not found" } });
    await openShelf(page);
    await page.keyboard.press("Enter");
    await page.waitForSelector(".shell-error");
    expect(await page.locator(".shell-error").textContent()).toBe("item not found×");
    expect(await page.locator(".stage").getAttribute("data-state")).toBe("open");
    await screenshot(page, "shelf-error-banner");
    await context.close();
  });

  it("closes a hover opening when the pointer leaves, but not once engaged", async () => {
    const { context, page } = await openPage(browser);
    await page.mouse.move(550, 200);
    await openShelf(page, "hover");
    await page.mouse.move(550, 640);
    await page.waitForSelector('.stage[data-state="closed"]');
    await openShelf(page, "hover");
    await page.mouse.move(550, 200);
    await page.keyboard.press("ArrowRight");
    await page.mouse.move(550, 640);
    await page.waitForTimeout(600);
    expect(await page.locator(".stage").getAttribute("data-state")).toBe("open");
    expect(await commandsNamed(page, "engage_shelf")).toHaveLength(1);
    await context.close();
  });

  it("opens and closes instantly with reduced motion", async () => {
    const { context, page } = await openPage(browser, { reducedMotion: "reduce" });
    await page.evaluate(() => (window as any).__double.open());
    await page.waitForSelector('.stage[data-state="open"]');
    await page.waitForTimeout(80);
    expect(await box(page, ".shell")).toMatchObject({ width: 1000, height: 560 });
    await context.close();
  });

  it("with reduced motion shows the whole shelf from the first frame after shelf-open, closed or reopened", async () => {
    const { context, page } = await openPage(browser, { reducedMotion: "reduce" });
    // What each animation frame from the event on is about to paint: the stage's state and the content's opacity.
    const framesAfter = (event: "open" | "close") =>
      page.evaluate(
        (which) =>
          new Promise<string[]>((resolve) => {
            const seen: string[] = [];
            const sample = () => {
              const state = document.querySelector<HTMLElement>(".stage")!.dataset.state;
              seen.push(`${state} ${getComputedStyle(document.querySelector(".shell-content")!).opacity}`);
              if (seen.length < 6) requestAnimationFrame(sample);
              else resolve(seen);
            };
            const double = (window as any).__double;
            if (which === "open") double.open();
            else double.fire("shelf-close");
            requestAnimationFrame(sample);
          }),
        event,
      );
    expect(await framesAfter("open")).toEqual(Array(6).fill("open 1"));
    await settled(page);
    expect(await framesAfter("close")).toEqual(Array(6).fill("closed 0"));
    expect(await framesAfter("open")).toEqual(Array(6).fill("open 1"));
    await context.close();
  });
});
