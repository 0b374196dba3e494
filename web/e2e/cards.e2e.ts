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

const card = (page: Page, id: string) => page.locator(`li[data-id="${id}"] .clip-card`);

/** The card's picture once the pointer is off it and its transitions have ended. */
async function still(page: Page, id: string): Promise<string> {
  await page.mouse.move(2, 2);
  await page.waitForTimeout(300);
  return (await card(page, id).screenshot()).toString("base64");
}

/**
 * How far two pictures of a card differ along its edge, where the selection ring is drawn: the mean difference
 * of the colour channels (0 to 255) in the 4 px band inside the edge, corners left out.
 */
function edgeDifference(page: Page, a: string, b: string): Promise<number> {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (png: string) => {
      const picture = new Image();
      picture.src = `data:image/png;base64,${png}`;
      await picture.decode();
      const canvas = document.createElement("canvas");
      canvas.width = picture.width;
      canvas.height = picture.height;
      const context = canvas.getContext("2d")!;
      context.drawImage(picture, 0, 0);
      return context.getImageData(0, 0, canvas.width, canvas.height);
    };
    const [one, two] = [await pixels(a), await pixels(b)];
    const { width, height } = one;
    let total = 0;
    let count = 0;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const nearX = x < 4 || x >= width - 4;
        const nearY = y < 4 || y >= height - 4;
        const corner = (x < 16 || x >= width - 16) && (y < 16 || y >= height - 16);
        if (!(nearX || nearY) || corner) continue;
        const at = (y * width + x) * 4;
        for (let c = 0; c < 3; ++c) total += Math.abs(one.data[at + c] - two.data[at + c]);
        count += 3;
      }
    }
    return total / count;
  }, [a, b] as const);
}

describe("card states", () => {
  it("shows the selected and the picked state on every kind of card", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    const kinds: [string, string][] = [
      ["text", "item-01"],
      ["link", "item-02"],
      ["image", "item-03"],
      ["colour", "item-04"],
      ["secret", "item-06"],
      ["file", "item-07"],
    ];
    const other = "item-05";
    const differences: Record<string, [number, number]> = {};
    for (const [kind, id] of kinds) {
      await card(page, other).click();
      const plain = await still(page, id);
      await card(page, id).click();
      const selected = await still(page, id);
      await card(page, other).click();
      await card(page, id).click({ modifiers: ["Control"] });
      const picked = await still(page, id);
      await page.keyboard.press("Escape");
      differences[kind] = [await edgeDifference(page, plain, selected), await edgeDifference(page, plain, picked)];
    }
    for (const [kind, [selected, picked]] of Object.entries(differences)) {
      expect(selected, `${kind} selected`).toBeGreaterThan(15);
      expect(picked, `${kind} picked`).toBeGreaterThan(15);
    }
    await screenshot(page, "card-states");
    await context.close();
  });

  it("shows the pin mark on a swatch of the mark's own colour, and the foot row on a white picture", async () => {
    const seed = historySeed();
    Object.assign(seed.items[3], { plain_text: "#FFB547", color_hex: "#FFB547", is_pinned: true });
    const { context, page } = await openPage(browser, { seed });
    await openShelf(page);
    const contrast = await card(page, "item-04").evaluate((swatch) => {
      const rgb = (text: string) => text.match(/[\d.]+/g)!.slice(0, 3).map(Number);
      const luminance = (text: string) => {
        const [r, g, b] = rgb(text).map((c) => {
          const v = c / 255;
          return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      const mark = luminance(getComputedStyle(swatch.querySelector(".pin-mark")!).color);
      const ground = luminance(getComputedStyle(swatch).backgroundColor);
      return (Math.max(mark, ground) + 0.05) / (Math.min(mark, ground) + 0.05);
    });
    expect(contrast).toBeGreaterThan(3);

    // The foot row's ground on a white picture: the middle brightness of its band (its texts are the bright few).
    await card(page, "item-03").locator("img").evaluate((img: HTMLImageElement) => {
      const white = '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#fff"/></svg>';
      img.src = `data:image/svg+xml,${encodeURIComponent(white)}`;
      return img.decode();
    });
    const shot = await still(page, "item-03");
    const ground = await page.evaluate(async (png) => {
      const picture = new Image();
      picture.src = `data:image/png;base64,${png}`;
      await picture.decode();
      const canvas = Object.assign(document.createElement("canvas"), { width: picture.width, height: picture.height });
      const context = canvas.getContext("2d")!;
      context.drawImage(picture, 0, 0);
      const foot = context.getImageData(12, picture.height - 26, picture.width - 24, 16).data;
      const brightness: number[] = [];
      for (let at = 0; at < foot.length; at += 4) brightness.push((foot[at] + foot[at + 1] + foot[at + 2]) / 3);
      return brightness.sort((a, b) => a - b)[brightness.length >> 1];
    }, shot);
    expect(ground).toBeLessThan(110);
    await context.close();
  });
});

describe("snippet cards", () => {
  it("keep their title above a 400-line body", async () => {
    const seed = historySeed();
    seed.snippets[0].body = Array.from({ length: 400 }, (_, n) => `line ${n + 1}`).join("\n");
    const { context, page } = await openPage(browser, { seed });
    await openShelf(page);
    await page.getByRole("button", { name: /^Snippets/ }).click();
    const titles = await page.locator(".kind-snippet .card-title").evaluateAll((titles) =>
      titles.map((title) => title.getBoundingClientRect().height),
    );
    for (const height of titles) expect(height).toBeGreaterThan(12);
    await context.close();
  });
});

describe("compact cards", () => {
  it("keep a secret's mask on one line and a file's page below the head row", async () => {
    const seed = historySeed();
    Object.assign(seed.items[5], { plain_text: "xoxb_averyveryl_ongtokenbody1234567890" });
    const { context, page } = await openPage(browser, { seed, settings: { compact_mode: true } });
    await openShelf(page);
    const mask = await page.locator('li[data-id="item-06"] .secret-mask').evaluate((mask) => ({
      height: mask.getBoundingClientRect().height,
      line: parseFloat(getComputedStyle(mask).lineHeight) || parseFloat(getComputedStyle(mask).fontSize) * 1.6,
    }));
    expect(mask.height).toBeLessThanOrEqual(mask.line);
    await page.keyboard.type("archive");
    await page.waitForFunction(() => document.querySelectorAll(".clip-card").length === 1);
    const file = await page.locator(".clip-card").evaluate((card) => ({
      meta: card.querySelector(".card-meta")!.getBoundingClientRect().bottom,
      page: card.querySelector(".file-page-fallback")!.getBoundingClientRect().top,
    }));
    expect(file.page).toBeGreaterThanOrEqual(file.meta);
    await screenshot(page, "compact-cards");
    await context.close();
  });
});
