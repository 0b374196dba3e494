import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { addPage, commandsNamed, launch, openPage, openShelf, screenshot, settled } from "./harness";

let browser: Browser;
beforeAll(async () => {
  browser = await launch();
});
afterAll(async () => {
  await browser?.close();
});

describe("preview, composer and menu", () => {
  it("opens the preview, edits and saves, and shows the saved text", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    await page.keyboard.press("Space");
    const editor = page.locator(".preview-editor");
    await editor.fill("Meet at the south entrance at 10:00");
    await screenshot(page, "preview-editing");
    await page.keyboard.press("Control+s");
    await page.waitForSelector(".notch-toast:text('Saved')");
    expect(await commandsNamed(page, "update_item_text")).toEqual([{ id: "item-01", text: "Meet at the south entrance at 10:00" }]);
    await page.keyboard.press("Escape");
    await page.waitForSelector(".card-strip");
    expect(await page.locator(".clip-card").first().locator(".text-body").textContent()).toBe("Meet at the south entrance at 10:00");
    await context.close();
  });

  it("creates a snippet and a collection from the composer and finds them in the sidebar", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    await page.getByRole("button", { name: "New" }).click();
    await page.getByPlaceholder("Title").fill("  Greeting ");
    await page.getByPlaceholder("Snippet body").fill("Hello there");
    await screenshot(page, "composer-snippet");
    await page.getByRole("button", { name: "Save" }).click();
    await page.waitForSelector(".notch-toast:text('Snippet saved')");
    await page.getByRole("button", { name: /^Snippets/ }).click();
    expect(await page.locator(".kind-snippet .card-title").allTextContents()).toEqual(["Greeting", "Signature", "Address"]);
    await page.getByRole("button", { name: "New" }).click();
    await page.getByRole("button", { name: "Collection" }).click();
    await page.getByPlaceholder("Collection name").fill("Travel");
    await page.keyboard.press("Enter");
    await page.getByRole("button", { name: "Travel" }).waitFor();
    expect(await commandsNamed(page, "create_collection")).toEqual([{ draft: { name: "Travel", color: "#7dd3fc" } }]);
    await context.close();
  });

  it("opens the context menu on a right click and adds the card to a collection", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    await page.locator(".clip-card").nth(2).click({ button: "right", position: { x: 150, y: 120 } });
    await page.waitForSelector(".context-menu");
    await page.waitForTimeout(200);
    await screenshot(page, "context-menu");
    await page.getByRole("menuitem", { name: "Add to Work" }).click();
    await page.waitForSelector(".notch-toast:text('Added to collection')");
    expect(await commandsNamed(page, "add_to_collection")).toEqual([{ collectionId: "col-1", itemId: "item-03" }]);
    await page.getByRole("button", { name: "Work" }).click();
    await settled(page);
    expect(await page.locator(".clip-card").count()).toBe(3);
    await context.close();
  });
});

describe("settings and onboarding", () => {
  it("shows onboarding until Continue, without hiding on a click beside it", async () => {
    const { context, page } = await openPage(browser, { settings: { onboarding_complete: false, shortcut_registered: false }, visible: true });
    await page.waitForSelector('.stage[data-state="open"][data-size="gate"]:not([data-entering])');
    await screenshot(page, "onboarding");
    await page.mouse.click(1080, 660);
    expect(await commandsNamed(page, "hide_shelf")).toEqual([]);
    await page.getByRole("button", { name: "Continue" }).click();
    await page.waitForSelector(".shelf");
    expect(await commandsNamed(page, "complete_onboarding")).toHaveLength(1);
    await context.close();
  });

  it("on sway shows the line to bind the shortcut, whole and inside the panel with Continue", async () => {
    const settings = { onboarding_complete: false, shortcut_registered: false, desktop_backend: "wayland", desktop_name: "sway" };
    const { context, page } = await openPage(browser, { settings, visible: true });
    await page.waitForSelector('.stage[data-state="open"][data-size="gate"]:not([data-entering])');
    await screenshot(page, "onboarding-sway");
    expect(await page.locator(".binding-line").textContent()).toBe("bindsym Alt+Shift+v exec quorvane");
    expect(await page.locator(".onboarding .warn").count()).toBe(0);
    const inside = await page.evaluate(() => {
      const panel = document.querySelector(".onboarding")!.getBoundingClientRect();
      return [".binding-line", ".shortcut-binding .help", ".btn.primary"].map((selector) => {
        const element = document.querySelector(selector)!;
        const box = element.getBoundingClientRect();
        const whole = element.scrollWidth <= element.clientWidth + 1;
        return whole && box.top >= panel.top && box.bottom <= panel.bottom && box.left >= panel.left && box.right <= panel.right;
      });
    });
    expect(inside).toEqual([true, true, true]);
    await context.close();
  });

  it("changes settings in the sheet, and they survive a reload of the snapshot", async () => {
    const { context, page } = await openPage(browser);
    await openShelf(page);
    await page.keyboard.press("Control+,");
    await page.waitForSelector(".settings-sheet");
    await screenshot(page, "settings-sheet");
    await page.getByRole("button", { name: /^Smoke/ }).click();
    await page.waitForSelector(".settings-msg:text('Saved')");
    await page.getByLabel("Compact cards").check();
    await page.waitForSelector('.stage[data-size="compact"]');
    await page.getByRole("button", { name: "Pasting" }).click();
    await page.getByLabel("When pasting several cards").selectOption("comma");
    await page.getByRole("button", { name: "History" }).click();
    await page.getByRole("button", { name: "7 days" }).click();
    await page.getByRole("button", { name: "Privacy" }).click();
    await page.getByRole("button", { name: /^Save them/ }).click();
    await page.locator(".choice.active", { hasText: "Save them" }).waitFor();
    expect((await commandsNamed(page, "update_app_settings")).map((args) => args.patch)).toEqual([
      { theme: "frosted" },
      { compact_mode: true },
      { multi_paste_separator: "comma" },
      { retention_days: 7 },
      { secret_policy: "keep" },
    ]);
    await page.reload();
    await page.waitForFunction(() => (window as any).__double.listens("shelf-open"));
    await openShelf(page);
    expect(await page.locator(".stage").getAttribute("data-size")).toBe("compact");
    expect(await page.evaluate(() => document.documentElement.dataset.surface)).toBe("frosted");
    await page.keyboard.press("Control+,");
    await page.getByRole("button", { name: "Privacy" }).click();
    expect(await page.locator(".choice.active .choice-title").textContent()).toBe("Save them");
    await page.keyboard.press("Escape");
    await page.waitForSelector(".settings-sheet", { state: "detached" });
    await context.close();
  });

  it("previews darkness from the settings window in the shelf's window", async () => {
    const { context, page: shelf } = await openPage(browser, { settings: { theme: "frosted" } });
    await openShelf(shelf);
    const settings = await addPage(context, { label: "settings", viewport: { width: 760, height: 680 } });
    const slider = settings.locator("input[type=range]");
    await slider.focus();
    for (let i = 0; i < 30; i++) await settings.keyboard.down("ArrowLeft");
    await shelf.waitForFunction(() => document.documentElement.style.getPropertyValue("--shelf-darkness") === "0.52");
    await settings.keyboard.up("ArrowLeft");
    await settings.waitForFunction(() => (window as any).__double.calls.some((c: any) => c.command === "update_app_settings"));
    expect((await commandsNamed(settings, "update_app_settings")).map((args) => args.patch)).toEqual([{ darkness: 52 }]);
    for (const tab of ["Opening", "Pasting", "History", "Privacy"]) {
      await settings.getByRole("button", { name: tab }).click();
      await screenshot(settings, `settings-window-${tab.toLowerCase()}`);
    }
    await context.close();
  });

  it("shows the settings window in the light theme", async () => {
    const { context, page } = await openPage(browser, { label: "settings", settings: { appearance: "light" }, viewport: { width: 760, height: 680 } });
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe("rgb(245, 245, 246)");
    await screenshot(page, "settings-window-light");
    await context.close();
  });
});
