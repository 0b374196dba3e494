// The object through which the window shell exposes itself to the page. The shell injects it before the page's
// own script runs, and only into pages served from the program's embedded assets; in an ordinary browser it is
// absent and the interface runs in its development mode. Only the command client (./commands.ts) and the small
// helpers below touch it.

export interface ShellBridge {
  /** Runs one of the program's commands; resolves with its JSON result, rejects with its error text. */
  invoke(command: string, args: unknown): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<number>;
  unlisten(id: number): Promise<void>;
  /** Sends an event to every window and native listener. */
  emit(event: string, payload?: unknown): Promise<void>;
  /** This window's label. */
  readonly label: string;
  isVisible(): Promise<boolean>;
  /** Turns an absolute file path into a URL that the web view may load. */
  convertFileSrc(path: string): string;
}

declare global {
  var __QUORVANE_SHELL__: ShellBridge | undefined;
}

/** True when the page runs inside the window shell. */
export function hasShellBridge(): boolean {
  return globalThis.__QUORVANE_SHELL__ != null;
}

/** The bridge, or null outside the shell. */
export function shellBridge(): ShellBridge | null {
  return globalThis.__QUORVANE_SHELL__ ?? null;
}

/** This window's label; "main" when it cannot be read. */
export function currentWindowLabel(): string {
  try {
    const label = shellBridge()?.label;
    return typeof label === "string" ? label : "main";
  } catch {
    return "main";
  }
}
