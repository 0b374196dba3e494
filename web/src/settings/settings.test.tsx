import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AppSettings } from "../api/types";
import { installFakeShell, removeFakeShell, settingsFixture, settle, type FakeShell } from "../test/fakeShell";
import { OnboardingScreen } from "./OnboardingScreen";
import { SettingsPanel, type SettingsPanelProps } from "./SettingsPanel";

let container: HTMLElement;
let shell: FakeShell;
beforeEach(() => {
  container = document.createElement("div");
  document.body.appendChild(container);
  shell = installFakeShell("settings");
});
afterEach(() => {
  render(null, container);
  container.remove();
  removeFakeShell();
  document.documentElement.removeAttribute("style");
});

async function panel(settings: Partial<AppSettings> = {}, extra: Partial<SettingsPanelProps> = {}) {
  const props: SettingsPanelProps = {
    settings: { ...settingsFixture, ...settings },
    onSave: vi.fn(async () => settingsFixture),
    onClearUnpinned: vi.fn(),
    onPurgeSecrets: vi.fn(),
    ...extra,
  };
  await act(async () => render(<SettingsPanel {...props} />, container));
  return props;
}

const button = (text: string) => [...container.querySelectorAll<HTMLButtonElement>("button")].find((b) => b.textContent?.startsWith(text))!;
const row = (title: string) =>
  [...container.querySelectorAll<HTMLElement>(".settings-row")].find((r) => r.querySelector(".row-title")?.textContent === title)!;
const tab = (name: string) => act(async () => button(name).click());

async function change(element: HTMLInputElement | HTMLSelectElement, value: string | boolean) {
  if (typeof value === "boolean") (element as HTMLInputElement).checked = value;
  else element.value = value;
  await act(async () => void element.dispatchEvent(new Event("change", { bubbles: true })));
  await settle();
}

describe("SettingsPanel rows save one-key patches", () => {
  type Case = [tab: string, act: () => Promise<void>, patch: object];
  const clickIn = (rowTitle: string, text: string) => () => act(async () => [...row(rowTitle).querySelectorAll("button")].find((b) => b.textContent === text)!.click());
  const cases: Case[] = [
    ["Opening", () => act(async () => button("Smoke").click()), { theme: "frosted" }],
    ["Opening", () => change(row("Compact cards").querySelector("input")!, true), { compact_mode: true }],
    ["Opening", () => change(row("Open delay").querySelector("input")!, "250"), { open_delay: 250 }],
    ["Opening", () => change(row("Open delay").querySelector("input")!, ""), { open_delay: 0 }],
    ["Opening", () => change(row("Open from notch").querySelector("input")!, false), { notch_hover_open: false }],
    ["Opening", clickIn("Notch hover", "2s"), { notch_hover_seconds: 2 }],
    ["Opening", () => change(row("Open at login").querySelector("input")!, true), { launch_at_login: true }],
    ["Pasting", () => change(row("Paste into the previous app").querySelector("input")!, false), { paste_behavior: "copy_only" }],
    ["Pasting", () => change(row("When pasting several cards").querySelector("select")!, "tab"), { multi_paste_separator: "tab" }],
    ["History", () => act(async () => button("7 days").click()), { retention_days: 7 }],
    ["History", () => change(row("Keep at most").querySelector("select")!, "2000"), { history_limit: 2000 }],
    ["History", () => change(row("Pause saving copies").querySelector("input")!, true), { capture_enabled: false }],
    ["Privacy", () => act(async () => button("Don't save").click()), { secret_policy: "dont_save" }],
    ["Privacy", () => change(row("Save iPhone and iPad copies").querySelector("input")!, false), { save_from_iphone: false }],
    ["Opening", () => change(container.querySelectorAll<HTMLInputElement>(".inline-toggle input")[1], true), { auto_update: true }],
  ];
  it.each(cases)("%s: %#", async (tabName, doIt, patch) => {
    const props = await panel();
    await tab(tabName);
    await doIt();
    expect(props.onSave).toHaveBeenCalledTimes(1);
    expect(props.onSave).toHaveBeenCalledWith(patch);
    expect(container.querySelector(".settings-msg")?.textContent).toBe("Saved");
  });
});

describe("SettingsPanel behaviour", () => {
  it("starts on Opening with no status; hides the notch hover row when the option is off", async () => {
    await panel({ notch_hover_open: false });
    expect(container.querySelector(".stab.active")?.textContent).toBe("Opening");
    expect(container.querySelector(".settings-msg")).toBeNull();
    expect(row("Notch hover")).toBeUndefined();
  });

  it("disables the rows while a save runs, not the footer toggles, and shows a failure's text", async () => {
    let fail = (_: string) => {};
    await panel({}, { onSave: vi.fn(() => new Promise((_, reject) => (fail = reject))) });
    await change(row("Compact cards").querySelector("input")!, true);
    expect(row("Compact cards").querySelector("input")!.disabled).toBe(true);
    expect(button("Solid black").disabled).toBe(true);
    expect(container.querySelector<HTMLInputElement>("input[type=range]")!.disabled).toBe(false);
    expect([...container.querySelectorAll<HTMLInputElement>(".inline-toggle input")].every((input) => !input.disabled)).toBe(true);
    await act(async () => fail("invalid input: invalid theme"));
    await settle();
    expect(container.querySelector(".settings-msg")?.textContent).toBe("invalid input: invalid theme");
    expect(row("Compact cards").querySelector("input")!.disabled).toBe(false);
  });

  it("previews darkness while the slider moves and commits once on release", async () => {
    const props = await panel({ darkness: 82 });
    const slider = container.querySelector<HTMLInputElement>("input[type=range]")!;
    slider.dispatchEvent(new Event("pointerdown", { bubbles: true }));
    for (const value of ["70", "55", "40"]) {
      slider.value = value;
      await act(async () => void slider.dispatchEvent(new Event("input", { bubbles: true })));
    }
    expect(shell.emit.mock.calls).toEqual([
      ["shelf-darkness-preview", { darkness: 70 }],
      ["shelf-darkness-preview", { darkness: 55 }],
      ["shelf-darkness-preview", { darkness: 40 }],
    ]);
    expect(document.documentElement.style.getPropertyValue("--shelf-darkness")).toBe("0.4");
    expect(row("Darkness").querySelector(".help")?.textContent).toBe("40%");
    expect(props.onSave).not.toHaveBeenCalled();
    await act(async () => void slider.dispatchEvent(new Event("pointerup", { bubbles: true })));
    slider.dispatchEvent(new Event("blur"));
    expect(props.onSave).toHaveBeenCalledTimes(1);
    expect(props.onSave).toHaveBeenCalledWith({ darkness: 40 });
    expect(container.querySelector(".settings-msg")).toBeNull();
  });

  it("still commits when the preview came back to this window and changed its settings copy", async () => {
    const props = await panel({ darkness: 82 });
    const slider = container.querySelector<HTMLInputElement>("input[type=range]")!;
    slider.value = "60";
    await act(async () => void slider.dispatchEvent(new Event("input", { bubbles: true })));
    await act(async () => render(<SettingsPanel {...props} settings={{ ...props.settings, darkness: 60 }} />, container));
    await act(async () => void slider.dispatchEvent(new Event("keyup", { bubbles: true })));
    expect(props.onSave).toHaveBeenCalledWith({ darkness: 60 });
  });

  it("keeps every step of quick arrow presses, whatever order the save replies come back in", async () => {
    const replies: (() => void)[] = [];
    const props = await panel({ darkness: 82 }, { onSave: vi.fn(() => new Promise((resolve) => replies.push(() => resolve(null)))) });
    const slider = container.querySelector<HTMLInputElement>("input[type=range]")!;
    const step = async (value: number) => {
      slider.value = String(value);
      await act(async () => void slider.dispatchEvent(new Event("input", { bubbles: true })));
      await act(async () => void slider.dispatchEvent(new Event("keyup", { bubbles: true })));
    };
    const reply = async (darkness: number) => {
      await act(async () => replies.shift()!());
      await act(async () => render(<SettingsPanel {...props} settings={{ ...props.settings, darkness }} />, container));
    };
    await step(83);
    await step(84);
    await step(85);
    await reply(83);
    expect(slider.value).toBe("85");
    await reply(84);
    await reply(85);
    expect(slider.value).toBe("85");
    expect(props.onSave).toHaveBeenLastCalledWith({ darkness: 85 });
  });

  it("closes with Escape and Ctrl+W: the sheet through onClose, the window through its command", async () => {
    const onClose = vi.fn();
    await panel({}, { onClose });
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "W", ctrlKey: true }));
    expect(onClose).toHaveBeenCalledTimes(2);
    render(null, container);
    await panel();
    await act(async () => button("Done").click());
    expect(shell.commands()).toEqual(["close_settings_window"]);
  });

  it("shows the counts, clears, and deletes keys only when there are some", async () => {
    const props = await panel({ item_count: 12, pinned_count: 3, image_count: 2, approx_bytes: 1048576, secret_count: 0 });
    await tab("History");
    expect([...container.querySelectorAll(".stat")].map((stat) => stat.textContent)).toEqual(["12clips", "3pinned", "2images", "1.0 MBon disk"]);
    await act(async () => button("Clear…").click());
    expect(props.onClearUnpinned).toHaveBeenCalledTimes(1);
    await tab("Privacy");
    expect(button("Delete keys").disabled).toBe(true);
  });

  it("says when the desktop cannot take pasted keys, with no button that could change it", async () => {
    await panel({ accessibility_trusted: false, desktop_backend: "wayland" });
    await tab("Pasting");
    expect(row("Accessibility").textContent).toContain(
      "Not available: the compositor offers no virtual keyboard. Paste will copy, then ask you to press Ctrl V.",
    );
    expect(row("Accessibility").textContent).not.toContain("XTest");
    render(null, container);
    await panel({ accessibility_trusted: false });
    await tab("Pasting");
    expect(row("Accessibility").querySelector("button")).toBeNull();
    expect(row("Accessibility").textContent).toContain("the X server lacks XTest");
    render(null, container);
    await panel({ accessibility_trusted: true });
    await tab("Pasting");
    expect(row("Accessibility").querySelector(".ok")?.textContent).toBe("Allowed");
  });
});

describe("OnboardingScreen", () => {
  const x11Warning = "That shortcut couldn't be registered. Another application may be using it.";
  it.each([
    ["x11", "", true, null, null],
    ["x11", "", false, x11Warning, null],
    ["wayland", "sway", true, "The desktop hands Alt Shift V to Quorvane: no binding is needed.", null],
    [
      "wayland",
      "sway",
      false,
      "Sway keeps global keys to itself. Add this line to ~/.config/sway/config, then run swaymsg reload:",
      "bindsym Alt+Shift+v exec quorvane",
    ],
    [
      "wayland",
      "Hyprland",
      false,
      "Hyprland keeps global keys to itself. Add this line to ~/.config/hypr/hyprland.conf:",
      "bind = ALT SHIFT, V, exec, quorvane",
    ],
    [
      "wayland",
      "KDE",
      false,
      "Plasma keeps global keys to itself. In System Settings › Keyboard › Shortcuts, choose Add New › Command or Script, enter quorvane and give it Alt Shift V.",
      null,
    ],
    [
      "wayland",
      "ubuntu:GNOME",
      false,
      "This desktop keeps global keys to itself. In its keyboard settings, make Alt Shift V run the command quorvane.",
      null,
    ],
  ])("on %s (%j) with the shortcut registered %s says %j %j, and Continue completes", (backend, name, registered, status, line) => {
    const onContinue = vi.fn();
    const desktop = { desktop_backend: backend as "x11" | "wayland", desktop_name: name };
    render(
      <OnboardingScreen shortcut="Alt+Shift+V" shortcutRegistered={registered} desktop={desktop} onContinue={onContinue} />,
      container,
    );
    expect(container.querySelector(".keycap")?.textContent).toBe("Alt Shift V");
    const said = container.querySelector("[role=status]");
    expect(said?.querySelector(".help, .warn")?.textContent ?? said?.textContent ?? null).toBe(status);
    expect(container.querySelector(".binding-line")?.textContent ?? null).toBe(line);
    expect(container.querySelector(".warn") !== null).toBe(status === x11Warning);
    expect(container.querySelectorAll("button")).toHaveLength(1);
    button("Continue").click();
    expect(onContinue).toHaveBeenCalledTimes(1);
  });
});
