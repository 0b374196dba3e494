import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launch, openPage, openShelf, screenshot } from "./harness";

let browser: Browser;
beforeAll(async () => {
  browser = await launch();
});
afterAll(async () => {
  await browser?.close();
});

const focusInSheet = (page: Page) => page.evaluate(() => !!document.activeElement?.closest(".settings-sheet"));

describe("the settings sheet", () => {
  it("sits centred, holds the focus while open and shows its messages where they can be seen", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    await page.keyboard.press("Control+Comma");
    await page.locator(".settings-sheet .settings-window").waitFor();
    await page.waitForTimeout(300);
    const offsets = await page.evaluate(() => {
      const sheet = document.querySelector(".settings-sheet")!.getBoundingClientRect();
      const panel = document.querySelector(".settings-sheet .settings-window")!.getBoundingClientRect();
      return [panel.left - sheet.left, sheet.right - panel.right];
    });
    expect(Math.abs(offsets[0] - offsets[1])).toBeLessThanOrEqual(1);

    expect(await focusInSheet(page)).toBe(true);
    for (let n = 0; n < 30; ++n) {
      await page.keyboard.press("Tab");
      expect(await focusInSheet(page), `after ${n + 1} Tab presses`).toBe(true);
    }
    for (let n = 0; n < 3; ++n) {
      await page.keyboard.press("Shift+Tab");
      expect(await focusInSheet(page), `after ${n + 1} Shift+Tab presses`).toBe(true);
    }

    // A control at the bottom of the tab: its "Saved" shows inside the part of the body in view.
    await page.locator(".settings-body label", { hasText: "Open at login" }).click();
    await page.locator(".settings-msg", { hasText: "Saved" }).waitFor();
    const shown = await page.evaluate(() => {
      const body = document.querySelector(".settings-body")!.getBoundingClientRect();
      const message = document.querySelector(".settings-msg")!.getBoundingClientRect();
      return message.top >= body.top && message.bottom <= body.bottom;
    });
    await screenshot(page, "settings-sheet-saved");
    expect(shown).toBe(true);
    await context.close();
  });
});
