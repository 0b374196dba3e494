// Runs the built page (web/dist) in Debian's chromium with the bridge double in place of the window shell. The
// page is served from memory under http://quorvane.test/ through request interception: nothing listens on a
// port and nothing reaches the network.

import { readFile } from "node:fs/promises";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { installBridgeDouble, type DoubleOptions } from "./bridgeDouble";
import { historySeed } from "./history";
import { settingsFixture } from "../src/test/fakeShell";

const here = path.dirname(fileURLToPath(import.meta.url));
const dist = path.resolve(here, "../dist");
/** Screenshots go to the build folder of the tree (QUORVANE_E2E_ARTIFACTS overrides it). */
export const artifactDir = process.env.QUORVANE_E2E_ARTIFACTS ?? path.resolve(here, "../../build/web-e2e");
export const ORIGIN = "http://quorvane.test";

const types: Record<string, string> = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".png": "image/png",
  ".woff2": "font/woff2",
};

export async function launch(): Promise<Browser> {
  await mkdir(artifactDir, { recursive: true });
  return chromium.launch({
    executablePath: process.env.QUORVANE_CHROMIUM ?? "/usr/bin/chromium",
    args: [
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      "--font-render-hinting=none",
    ],
  });
}

/** A picture for an asset path, drawn from its name: stands in for stored images and file previews. */
function picture(assetPath: string): string {
  let hue = 0;
  for (const c of assetPath) hue = (hue * 31 + c.charCodeAt(0)) % 360;
  const file = decodeURIComponent(assetPath.replace(/^\/asset\//, ""));
  const name = decodeURIComponent(file.split("/").pop() ?? "").replace(/\.png$/, "");
  const label = name.split("/").pop() ?? name;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="640" height="400" viewBox="0 0 640 400">
  <defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="hsl(${hue} 70% 55%)"/><stop offset="1" stop-color="hsl(${(hue + 70) % 360} 60% 25%)"/>
  </linearGradient></defs>
  <rect width="640" height="400" fill="url(#g)"/>
  <rect x="40" y="40" width="560" height="40" rx="8" fill="rgba(255,255,255,.25)"/>
  <rect x="40" y="110" width="360" height="22" rx="6" fill="rgba(255,255,255,.18)"/>
  <rect x="40" y="150" width="460" height="22" rx="6" fill="rgba(255,255,255,.18)"/>
  <circle cx="520" cy="290" r="70" fill="rgba(255,255,255,.2)"/>
  <text x="40" y="360" font-family="DejaVu Sans" font-size="28" fill="white">${label.replace(/[<&]/g, "")}</text>
</svg>`;
}

export interface PageOptions extends Partial<Omit<DoubleOptions, "settings">> {
  settings?: Record<string, unknown>;
  viewport?: { width: number; height: number };
  reducedMotion?: "reduce" | "no-preference";
  colorScheme?: "light" | "dark";
}

export const noNotch = { x: 170, y: 0, screen_width: 1440, screen_height: 900, notch_width: 0, top_inset: 0, has_notch: false };

/** A new browser context with the page of window `label` loaded, its settings loaded and shown. */
export async function openPage(browser: Browser, options: PageOptions = {}): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext({
    viewport: options.viewport ?? { width: 1100, height: 680 },
    reducedMotion: options.reducedMotion ?? "no-preference",
    colorScheme: options.colorScheme ?? "dark",
  });
  // Events that one window emits reach every other window of the context, as the shell sends them.
  await context.exposeBinding("__relayEvent", ({ page: source }, event: string, payload: unknown) => {
    for (const other of context.pages()) {
      if (other === source) continue;
      other.evaluate(([name, data]) => (window as any).__double.fire(name, data), [event, payload] as const).catch(() => {});
    }
  });
  const page = await addPage(context, options);
  return { context, page };
}

/** Another window's page in the same context (events reach both). */
export async function addPage(context: BrowserContext, options: PageOptions = {}): Promise<Page> {
  const page = await context.newPage();
  page.setDefaultTimeout(5000);
  if (options.viewport) await page.setViewportSize(options.viewport);
  await page.route(`${ORIGIN}/**`, async (route) => {
    const url = new URL(route.request().url());
    if (url.pathname.startsWith("/asset/")) {
      return route.fulfill({ contentType: "image/svg+xml", body: picture(url.pathname) });
    }
    const file = url.pathname === "/" ? "/index.html" : url.pathname;
    try {
      const body = await readFile(path.join(dist, file));
      return route.fulfill({ contentType: types[path.extname(file)] ?? "application/octet-stream", body });
    } catch {
      return route.fulfill({ status: 404, body: "" });
    }
  });
  await page.route(/^(?!http:\/\/quorvane\.test\/)/, (route) => route.abort());
  const double: DoubleOptions = {
    label: options.label ?? "main",
    seed: options.seed ?? historySeed(),
    settings: { ...settingsFixture, onboarding_complete: true, theme: "black", ...options.settings },
    visible: options.visible ?? false,
    geometry: options.geometry ?? noNotch,
    failing: options.failing ?? {},
    pasteOutcome: options.pasteOutcome ?? { pasted: true, error: null },
  };
  await page.addInitScript(installBridgeDouble, double);
  await page.goto(`${ORIGIN}/`);
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
  // The page is ready once it has its settings and listens to the events it hears in its window.
  const heard = double.label === "main" ? "shelf-open" : "settings-changed";
  await page.waitForFunction((event) => (window as any).__double.listens(event), heard);
  await page.waitForFunction(() => document.documentElement.dataset.theme !== undefined);
  return page;
}

/** Sends "shelf-open" and waits until the stage is open, its opening animation has played and loads ended. */
export async function openShelf(page: Page, source = "shortcut"): Promise<void> {
  await page.evaluate((from) => (window as any).__double.open(from), source);
  await page.locator('.stage[data-state="open"]:not([data-entering])').waitFor();
  await settled(page);
}

/** Waits until no command has been called for 150 ms. */
export async function settled(page: Page): Promise<void> {
  let count = -1;
  for (;;) {
    const now = await page.evaluate(() => (window as any).__double.calls.length);
    if (now === count) return;
    count = now;
    await page.waitForTimeout(150);
  }
}

/** The commands called so far (name and arguments). */
export async function calls(page: Page): Promise<{ command: string; args: any }[]> {
  return page.evaluate(() => (window as any).__double.calls);
}

export async function commandsNamed(page: Page, name: string): Promise<any[]> {
  return (await calls(page)).filter((call) => call.command === name).map((call) => call.args);
}

export async function screenshot(page: Page, name: string): Promise<void> {
  await page.screenshot({ path: path.join(artifactDir, `${name}.png`) });
}
