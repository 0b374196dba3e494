import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ShellEventName, ShellEvents } from "../api/events";
import type { AppSettings } from "../api/types";
import { installFakeShell, removeFakeShell, settingsFixture, settle, type FakeShell } from "../test/fakeShell";
import { afterFirstPaint } from "./afterFirstPaint";
import { applyAppearance, applyDarkness } from "../ui/appearance";
import { AppRoot } from "./AppRoot";

let container: HTMLElement;
let shell: FakeShell;
const geometry = { x: 0, y: 0, screen_width: 1440, screen_height: 900, notch_width: 0, top_inset: 0, has_notch: false };

beforeEach(() => {
  container = document.createElement("div");
  document.body.appendChild(container);
  document.documentElement.removeAttribute("data-theme");
  document.documentElement.removeAttribute("style");
});

afterEach(() => {
  render(null, container);
  container.remove();
  removeFakeShell();
  vi.useRealTimers();
});

async function mount(label: string, settings: Partial<AppSettings> = {}, overrides: Record<string, (args: any) => unknown> = {}) {
  let snapshot: AppSettings = { ...settingsFixture, onboarding_complete: true, ...settings };
  shell = installFakeShell(label, (command, args) => {
    if (command in overrides) return overrides[command](args);
    switch (command) {
      case "get_app_settings":
        return snapshot;
      case "complete_onboarding":
        snapshot = { ...snapshot, onboarding_complete: true };
        return snapshot;
      case "get_shelf_geometry":
        return geometry;
      case "list_history":
      case "list_snippets":
      case "list_collections":
        return [];
      default:
        return null;
    }
  });
  render(null, container);
  await act(async () => render(<AppRoot />, container));
  await settle();
}

const stage = () => container.querySelector<HTMLElement>(".stage");
const fire = async <K extends ShellEventName>(event: K, payload: ShellEvents[K]) => {
  await act(async () => shell.fire(event, payload));
};

describe("window routing", () => {
  it("shows the settings panel in the settings window and nothing in main until settings arrive", async () => {
    await mount("settings");
    expect(container.querySelector("main.app-shell.settings-host .settings-window")).not.toBeNull();
    expect(document.documentElement.dataset.window).toBe("settings");
  });

  it.each([
    ["main", ""],
    ["settings", "Loading…"],
  ])("after a failed settings load, window %s shows %j", async (label, text) => {
    await mount(label, {}, { get_app_settings: () => { throw "database error"; } });
    expect(container.textContent).toBe(text);
  });

  it("gates the main window on onboarding and completes it", async () => {
    await mount("main", { onboarding_complete: false });
    expect(stage()?.dataset.size).toBe("gate");
    expect(container.querySelector(".onboarding")).not.toBeNull();
    await act(async () => container.querySelector<HTMLButtonElement>(".onboarding .btn.primary")!.click());
    await settle();
    expect(shell.commands()).toContain("complete_onboarding");
    expect(stage()?.dataset.size).toBe("shelf");
    expect(container.querySelector(".shelf")).not.toBeNull();
  });

  it("sizes the stage compact and maps a missing notch to the 180 x 24 shape with a 34 px header", async () => {
    await mount("main", { compact_mode: true });
    expect(stage()?.dataset.size).toBe("compact");
    expect(stage()?.dataset.hardwareNotch).toBe("false");
    expect(stage()?.style.getPropertyValue("--notch-w")).toBe("180px");
    expect(stage()?.style.getPropertyValue("--notch-h")).toBe("24px");
    expect(stage()?.style.getPropertyValue("--header-h")).toBe("34px");
  });
});

describe("the stage and the shelf events", () => {
  it("listens only where it should: every window to settings and store events, main also to opening and closing", async () => {
    await mount("settings");
    expect(shell.listened().sort()).toEqual([
      "clipboard-history-changed",
      "settings-changed",
      "shelf-darkness-preview",
      "store-unavailable",
    ]);
    await mount("main");
    expect(shell.listened()).toEqual(expect.arrayContaining(["shelf-open", "shelf-close"]));
  });

  it("opens after the first paint on shelf-open, reopens from closed, and closes on shelf-close", async () => {
    await mount("main");
    expect(stage()?.dataset.state).toBe("closed");
    await fire("shelf-open", { source: "shortcut", geometry: { ...geometry, notch_width: 200, top_inset: 38, has_notch: true } });
    expect(stage()?.dataset.state).toBe("closed");
    await settle(60);
    expect(stage()?.dataset.state).toBe("open");
    expect(stage()?.dataset.entering).toBe("true");
    expect(stage()?.style.getPropertyValue("--notch-w")).toBe("200px");
    await fire("shelf-open", { source: "shortcut", geometry });
    expect(stage()?.dataset.state).toBe("closed");
    await settle(60);
    expect(stage()?.dataset.state).toBe("open");
    await fire("shelf-close", null);
    expect(stage()?.dataset.state).toBe("closed");
  });

  it("hides on a click on the transparent area, but not while onboarding", async () => {
    await mount("main");
    await act(async () => {
      stage()!.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    });
    expect(shell.commands()).toContain("hide_shelf");
    await mount("main", { onboarding_complete: false });
    shell.invoke.mockClear();
    await act(async () => {
      stage()!.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    });
    expect(shell.commands()).not.toContain("hide_shelf");
  });

  it("closes a hover opening 420 ms after the pointer leaves, unless it came back or the user engaged", async () => {
    await mount("main");
    vi.useFakeTimers();
    await fire("shelf-open", { source: "hover", geometry });
    const shellElement = container.querySelector(".shell")!;
    const leave = () => act(() => void shellElement.dispatchEvent(new Event("pointerleave")));
    const enter = () => act(() => void shellElement.dispatchEvent(new Event("pointerenter")));
    await leave();
    await act(() => void vi.advanceTimersByTime(300));
    await enter();
    await act(() => void vi.advanceTimersByTime(500));
    expect(shell.commands()).not.toContain("hide_shelf");
    await leave();
    await act(() => void vi.advanceTimersByTime(420));
    expect(shell.commands()).toContain("hide_shelf");

    shell.invoke.mockClear();
    await fire("shelf-open", { source: "hover", geometry });
    await act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "a" })));
    expect(shell.commands()).toEqual(["engage_shelf"]);
    await leave();
    await act(() => void vi.advanceTimersByTime(1000));
    expect(shell.commands()).not.toContain("hide_shelf");
  });

  it("never asks to engage a shortcut opening", async () => {
    await mount("main");
    await fire("shelf-open", { source: "shortcut", geometry });
    await act(() => void window.dispatchEvent(new MouseEvent("mousedown")));
    expect(shell.commands()).not.toContain("engage_shelf");
  });

  it("reloads the settings on settings events and previews darkness without saving", async () => {
    await mount("main", { darkness: 82 });
    const loads = () => shell.commands().filter((command) => command === "get_app_settings").length;
    const before = loads();
    await fire("settings-changed", { ...settingsFixture, onboarding_complete: true });
    await fire("clipboard-history-changed", { id: "x" });
    await settle();
    expect(loads()).toBe(before + 2);
    await fire("shelf-darkness-preview", { darkness: 50 });
    expect(document.documentElement.style.getPropertyValue("--shelf-darkness")).toBe("0.5");
    expect(shell.commands()).not.toContain("update_app_settings");
  });
});

describe("toasts and the clear dialog", () => {
  it.each([
    [1, 1, "Cleared 1 unpinned item", "Removed 1 key"],
    [0, 3, "Cleared 0 unpinned items", "Removed 3 keys"],
  ])("clearing %i and purging %i", async (cleared, purged, clearToast, purgeToast) => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    await mount("settings", { secret_count: 2 }, { clear_unpinned_history: () => cleared, purge_secrets: () => purged });
    const button = (text: string) =>
      [...container.querySelectorAll<HTMLButtonElement>("button")].find((b) => b.textContent === text)!;
    await act(async () => button("History").click());
    await act(async () => button("Clear…").click());
    expect(document.activeElement?.textContent).toBe("Keep history");
    await act(async () => button("Clear history").click());
    await settle();
    expect(container.querySelector(".dialog")).toBeNull();
    expect(container.querySelector("[role=status].toast")?.textContent).toBe(clearToast);
    await act(async () => button("Privacy").click());
    await act(async () => button("Delete keys").click());
    await settle();
    expect(container.querySelector(".toast")?.textContent).toBe(purgeToast);
    await act(() => void vi.advanceTimersByTime(2000));
    expect(container.querySelector(".toast")).toBeNull();
  });

  it("shows a failed clear in the banner, which Dismiss removes", async () => {
    await mount("main", {}, { clear_unpinned_history: () => { throw "database error"; } });
    await fire("shelf-open", { source: "shortcut", geometry });
    await settle(60);
    await act(async () => container.querySelector<HTMLButtonElement>(".icon-btn[aria-label=Settings]")!.click());
    const button = (text: string) =>
      [...container.querySelectorAll<HTMLButtonElement>("button")].find((b) => b.textContent === text)!;
    await act(async () => button("History").click());
    await act(async () => button("Clear…").click());
    await act(async () => button("Clear history").click());
    await settle();
    expect(container.querySelector(".shell-error")?.textContent).toBe("database error×");
    await act(async () => container.querySelector<HTMLButtonElement>(".shell-error button")!.click());
    expect(container.querySelector(".shell-error")).toBeNull();
  });

  it("shows in the banner that the store can no longer be written", async () => {
    await mount("main");
    await fire("store-unavailable", { message: "The history store was replaced" });
    expect(container.querySelector(".shell-error")?.textContent).toBe("The history store was replaced×");
  });

  it("shows the banner in a window that opens after the store became unavailable", async () => {
    for (const label of ["settings", "main"]) {
      await mount(label, { store_unavailable: "The history store was replaced" });
      expect(container.querySelector(".shell-error")?.textContent).toBe("The history store was replaced×");
    }
  });
});

describe("small functions", () => {
  it("afterFirstPaint runs once, after two frames or 50 ms, and can be cancelled", () => {
    vi.useFakeTimers();
    const ran = vi.fn();
    afterFirstPaint(ran);
    vi.advanceTimersByTime(16);
    expect(ran).not.toHaveBeenCalled();
    vi.advanceTimersByTime(100);
    expect(ran).toHaveBeenCalledTimes(1);
    const cancelled = vi.fn();
    afterFirstPaint(cancelled)();
    vi.advanceTimersByTime(100);
    expect(cancelled).not.toHaveBeenCalled();
  });

  it("afterFirstPaint falls back to 50 ms when no frame comes", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const frames = vi.spyOn(window, "requestAnimationFrame").mockImplementation(() => 0);
    const ran = vi.fn();
    afterFirstPaint(ran);
    vi.advanceTimersByTime(49);
    expect(ran).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(ran).toHaveBeenCalledTimes(1);
    frames.mockRestore();
  });

  it.each([
    [20, "0.35"],
    [82, "0.82"],
    [100, "1"],
  ])("darkness %i gives --shelf-darkness %s", (darkness, value) => {
    applyDarkness(darkness);
    expect(document.documentElement.style.getPropertyValue("--shelf-darkness")).toBe(value);
  });

  it.each([
    ["light", false, "light"],
    ["dark", false, "dark"],
    ["system", true, "dark"],
    ["system", false, "light"],
  ])("appearance %s with a dark system %s gives the %s theme", (appearance, systemDark, theme) => {
    Object.defineProperty(window, "matchMedia", {
      configurable: true,
      value: () => ({ matches: systemDark }) as MediaQueryList,
    });
    applyAppearance(appearance);
    expect(document.documentElement.dataset.theme).toBe(theme);
  });
});
