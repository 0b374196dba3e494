import { act } from "preact/test-utils";
import { vi } from "vitest";
import { convertFileSrc } from "../../shell-bridge/bridge";
import type { ShellBridge } from "../api/bridge";
import type { ShellEventName, ShellEvents } from "../api/events";
import type { AppSettings, ClipboardItem } from "../api/types";

export type Answer = (command: string, args: unknown) => unknown;

/** Installs a stand-in for the shell's page object; `answer` gives a command's result or throws its error. */
export function installFakeShell(label = "main", answer: Answer = () => null) {
  const listeners = new Map<number, { event: string; handler: (payload: unknown) => void }>();
  let nextId = 1;
  const bridge = {
    label,
    invoke: vi.fn(async (command: string, args: unknown) => answer(command, args)),
    listen: vi.fn(async (event: string, handler: (payload: unknown) => void) => {
      const id = nextId++;
      listeners.set(id, { event, handler });
      return id;
    }),
    unlisten: vi.fn(async (id: number) => {
      listeners.delete(id);
    }),
    emit: vi.fn(async (_event: string, _payload?: unknown) => {}),
    isVisible: vi.fn(async () => false),
    // The shell's own conversion, so that the page sees asset URLs as the program gives them.
    convertFileSrc: vi.fn(convertFileSrc),
  } satisfies ShellBridge;
  globalThis.__QUORVANE_SHELL__ = bridge;
  return Object.assign(bridge, {
    /** Delivers an event to the page's listeners, as the shell would. */
    fire<K extends ShellEventName>(event: K, payload: ShellEvents[K]) {
      for (const entry of [...listeners.values()]) if (entry.event === event) entry.handler(payload);
    },
    /** The names of the events currently listened to. */
    listened(): string[] {
      return [...listeners.values()].map((entry) => entry.event);
    },
    /** The commands called so far, in order. */
    commands(): string[] {
      return bridge.invoke.mock.calls.map(([command]) => command);
    },
  });
}

export type FakeShell = ReturnType<typeof installFakeShell>;

export function removeFakeShell() {
  delete globalThis.__QUORVANE_SHELL__;
}

/** Lets pending promises settle and the page re-render. */
export async function settle(ms = 0) {
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, ms));
  });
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
  desktop_backend: "x11",
  desktop_name: "",
  store_unavailable: null,
};

/** A history item of the given kind with plain defaults; `fields` overrides any of them. */
export function itemFixture(id: string, fields: Partial<ClipboardItem> = {}): ClipboardItem {
  return {
    id,
    content_hash: `hash-${id}`,
    kind: "text",
    plain_text: `text of ${id}`,
    rich_text: null,
    image_path: null,
    source_app_id: null,
    source_app_name: null,
    created_at: "2026-01-01T10:00:00.000Z",
    last_copied_at: "2026-01-01T10:00:00.000Z",
    copy_count: 1,
    is_pinned: false,
    is_sensitive: false,
    byte_size: 12,
    device_origin: null,
    color_hex: null,
    link_title: null,
    secret_kind: null,
    secret_expires_at: null,
    ocr_text: null,
    ...fields,
  };
}
