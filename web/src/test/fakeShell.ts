import { vi } from "vitest";
import type { ShellBridge } from "../api/bridge";
import type { AppSettings } from "../api/types";

export type Answer = (command: string, args: unknown) => unknown;

/** Installs a stand-in for the shell's page object; `answer` gives a command's result or throws its error. */
export function installFakeShell(label = "main", answer: Answer = () => null) {
  const bridge = {
    label,
    invoke: vi.fn(async (command: string, args: unknown) => answer(command, args)),
    listen: vi.fn(async () => 1),
    unlisten: vi.fn(async () => {}),
    emit: vi.fn(async () => {}),
    isVisible: vi.fn(async () => false),
    convertFileSrc: vi.fn((path: string) => `asset://localhost${path}`),
  } satisfies ShellBridge;
  globalThis.__QUORVANE_SHELL__ = bridge;
  return bridge;
}

export function removeFakeShell() {
  delete globalThis.__QUORVANE_SHELL__;
}

/** A snapshot as a freshly seeded store with a few items would give it. */
export const settingsFixture: AppSettings = {
  capture_enabled: true,
  global_shortcut: "Alt+Shift+V",
  history_limit: 500,
  retention_days: 30,
  paste_behavior: "copy_and_attempt_paste",
  appearance: "dark",
  onboarding_complete: false,
  item_count: 7,
  approx_bytes: 2048,
  shortcut_registered: true,
  theme: "frosted",
  darkness: 82,
  compact_mode: false,
  open_delay: 0,
  secret_policy: "expire_5m",
  save_from_iphone: true,
  launch_at_login: false,
  notch_hover_open: true,
  notch_hover_seconds: 0,
  auto_update: false,
  multi_paste_separator: "newline",
  pinned_count: 2,
  image_count: 1,
  secret_count: 0,
  accessibility_trusted: true,
};
