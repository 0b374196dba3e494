// The page's side of the window shell. The shell injects this script at document start into pages of the app's
// own origin; it defines window.__QUORVANE_SHELL__, the one object through which the page reaches the shell.
// Messages travel to the shell as JSON text and replies come back as JSON text; events arrive through
// __QUORVANE_EVENT__ as (name, JSON text) arguments, never as script text.

/** WebKit's script message handler with reply: the promise resolves with the shell's reply text. */
export interface ReplyChannel {
  postMessage(message: string): Promise<unknown>;
}

/** The parts of the page's window the bridge uses. */
export interface BridgeHost {
  location: { protocol: string };
  webkit?: { messageHandlers?: { quorvane?: ReplyChannel } };
  __QUORVANE_SHELL__?: unknown;
}

export type EventHandler = (payload: unknown) => void;

export interface ShellBridge {
  invoke(command: string, args?: unknown): Promise<unknown>;
  listen(event: string, handler: EventHandler): Promise<number>;
  unlisten(id: number): Promise<void>;
  emit(event: string, payload?: unknown): Promise<void>;
  readonly label: string;
  isVisible(): Promise<boolean>;
  convertFileSrc(path: string): string;
}

/** The scheme of the app's own pages; the bridge exists only there. */
export const APP_PROTOCOL = "quorvane:";

type Message =
  | { kind: "invoke"; command: string; args: unknown }
  | { kind: "invoke"; command: string; bytes: number[] }
  | { kind: "listen"; event: string }
  | { kind: "unlisten" }
  | { kind: "emit"; event: string; payload: unknown }
  | { kind: "is-visible" };

interface Reply {
  ok: boolean;
  value?: unknown;
  error?: unknown;
}

const toBytes = (value: ArrayBuffer | ArrayBufferView): number[] =>
  value instanceof ArrayBuffer
    ? Array.from(new Uint8Array(value))
    : Array.from(new Uint8Array(value.buffer, value.byteOffset, value.byteLength));

/** The URL under which the shell's `asset` scheme serves the local file at `path`. */
export function convertFileSrc(path: string): string {
  return "asset://localhost/" + encodeURIComponent(path);
}

/**
 * Defines `__QUORVANE_SHELL__` (frozen) and `__QUORVANE_EVENT__` on `host`, both fixed for the page's lifetime.
 * Does nothing off the app's own origin, when the shell's message handler is missing, or when a bridge exists.
 * Every message carries `token`, which the shell gave this frame alone: other frames of the page, which reach
 * the same message handler, are refused without it.
 */
export function installShellBridge(host: BridgeHost, label: string, token: string): void {
  if (host.__QUORVANE_SHELL__ || host.location.protocol !== APP_PROTOCOL) return;
  const channel = host.webkit?.messageHandlers?.quorvane;
  if (!channel) return;

  const post = (message: Message): Promise<unknown> =>
    // The token first: a message whose arguments cannot be read is still known to come from this frame.
    channel.postMessage(JSON.stringify({ token, ...message })).then((reply) => {
      const answer = JSON.parse(String(reply)) as Reply;
      if (answer.ok) return answer.value;
      throw answer.error;
    });

  const listeners = new Map<number, { event: string; handler: EventHandler }>();
  let nextListener = 1;

  Object.defineProperty(host, "__QUORVANE_EVENT__", {
    value(event: string, payloadJson: string) {
      let payload: unknown;
      try {
        payload = JSON.parse(payloadJson);
      } catch {
        return;
      }
      // A listener may unlisten while the event is being delivered: deliver to the ones present at its start.
      for (const entry of Array.from(listeners.values())) {
        if (entry.event !== event) continue;
        try {
          entry.handler(payload);
        } catch (e) {
          console.error(e);
        }
      }
    },
  });

  const bridge: ShellBridge = {
    invoke(command, args) {
      if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
        return post({ kind: "invoke", command: String(command), bytes: toBytes(args) });
      }
      return post({ kind: "invoke", command: String(command), args: args === undefined ? null : args });
    },
    listen(event, handler) {
      const name = String(event);
      // The shell checks that this window may listen; the listener itself is kept here.
      return post({ kind: "listen", event: name }).then(() => {
        const id = nextListener++;
        listeners.set(id, { event: name, handler });
        return id;
      });
    },
    unlisten(id) {
      return post({ kind: "unlisten" }).then(() => {
        listeners.delete(id);
      });
    },
    emit(event, payload) {
      return post({ kind: "emit", event: String(event), payload: payload === undefined ? null : payload }).then(
        () => undefined,
      );
    },
    label,
    isVisible() {
      return post({ kind: "is-visible" }) as Promise<boolean>;
    },
    convertFileSrc,
  };
  Object.freeze(bridge);
  Object.defineProperty(host, "__QUORVANE_SHELL__", { value: bridge });
}
