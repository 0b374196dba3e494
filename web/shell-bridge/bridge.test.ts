// @vitest-environment node
import { describe, expect, it, vi } from "vitest";
import { convertFileSrc, installShellBridge, type BridgeHost, type ShellBridge } from "./bridge";

type Sent = Record<string, unknown>;
type Answer = (message: Sent) => { ok: boolean; value?: unknown; error?: unknown };

interface Page extends BridgeHost {
  __QUORVANE_SHELL__?: ShellBridge;
  __QUORVANE_EVENT__?: (event: string, payloadJson: string) => void;
}

/** A page of the app's origin whose shell answers each message with `answer` (default: ok, null). */
function page(answer: Answer = () => ({ ok: true, value: null }), protocol = "quorvane:") {
  const sent: Sent[] = [];
  const postMessage = vi.fn(async (text: string) => {
    const { token, ...message } = JSON.parse(text) as Sent;
    if (token !== "frame-token") throw new Error("a message without the frame's token");
    sent.push(message);
    return JSON.stringify(answer(message));
  });
  const host: Page = { location: { protocol }, webkit: { messageHandlers: { quorvane: { postMessage } } } };
  installShellBridge(host, "main", "frame-token");
  return { host, sent, bridge: host.__QUORVANE_SHELL__ as ShellBridge, deliver: host.__QUORVANE_EVENT__! };
}

describe("invoke", () => {
  it("sends the command and its arguments and resolves with the shell's value", async () => {
    const { bridge, sent } = page((m) => ({ ok: true, value: { echoed: m.args } }));
    await expect(bridge.invoke("list_history", { query: "a" })).resolves.toEqual({ echoed: { query: "a" } });
    await expect(bridge.invoke("get_settings")).resolves.toEqual({ echoed: null });
    expect(sent).toEqual([
      { kind: "invoke", command: "list_history", args: { query: "a" } },
      { kind: "invoke", command: "get_settings", args: null },
    ]);
  });

  it("rejects with the shell's error text", async () => {
    const { bridge } = page(() => ({ ok: false, error: "Command nope not found" }));
    await expect(bridge.invoke("nope", {})).rejects.toBe("Command nope not found");
  });

  it("rejects when the shell refuses the message itself", async () => {
    const { bridge, host } = page();
    const refusal = new Error("window is closed");
    vi.mocked(host.webkit!.messageHandlers!.quorvane!.postMessage).mockRejectedValueOnce(refusal);
    await expect(bridge.invoke("x", null)).rejects.toBe(refusal);
  });

  it("sends binary arguments as their bytes, honouring a view's offset", async () => {
    const { bridge, sent } = page();
    const buffer = new Uint8Array([9, 1, 2, 255, 9]).buffer;
    await bridge.invoke("bytes", new Uint8Array(buffer, 1, 3));
    await bridge.invoke("bytes", new Uint8Array([7, 8]).buffer);
    await bridge.invoke("bytes", new DataView(buffer, 4, 1));
    expect(sent.map((m) => m.bytes)).toEqual([[1, 2, 255], [7, 8], [9]]);
    expect(sent.every((m) => !("args" in m))).toBe(true);
  });
});

describe("events", () => {
  it("delivers an event's parsed payload to the listeners of that event only", async () => {
    const { bridge, deliver } = page();
    const pings: unknown[] = [];
    const others: unknown[] = [];
    await bridge.listen("ping", (p) => pings.push(p));
    await bridge.listen("ping", (p) => pings.push(["second", p]));
    await bridge.listen("other", (p) => others.push(p));
    deliver("ping", '{"n":1,"text":"</script>"}');
    expect(pings).toEqual([{ n: 1, text: "</script>" }, ["second", { n: 1, text: "</script>" }]]);
    expect(others).toEqual([]);
  });

  it("numbers listeners from 1 and asks the shell before listening", async () => {
    const { bridge, sent } = page();
    await expect(bridge.listen("a", () => {})).resolves.toBe(1);
    await expect(bridge.listen("b", () => {})).resolves.toBe(2);
    expect(sent).toEqual([
      { kind: "listen", event: "a" },
      { kind: "listen", event: "b" },
    ]);
  });

  it("keeps no listener when the shell refuses to listen", async () => {
    const { bridge, deliver } = page(() => ({ ok: false, error: "operation event:listen not allowed on window main" }));
    const handler = vi.fn();
    await expect(bridge.listen("ping", handler)).rejects.toBe("operation event:listen not allowed on window main");
    deliver("ping", "1");
    expect(handler).not.toHaveBeenCalled();
  });

  it("stops delivering to a listener once unlistened, and to it alone", async () => {
    const { bridge, deliver, sent } = page();
    const first = vi.fn();
    const second = vi.fn();
    const id = await bridge.listen("ping", first);
    await bridge.listen("ping", second);
    await bridge.unlisten(id);
    deliver("ping", "2");
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith(2);
    expect(sent.at(-1)).toEqual({ kind: "unlisten" });
  });

  it("keeps delivering after a listener throws, and ignores a payload that is not JSON", async () => {
    const { bridge, deliver } = page();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const after = vi.fn();
    await bridge.listen("ping", () => {
      throw new Error("boom");
    });
    await bridge.listen("ping", after);
    deliver("ping", "not json");
    expect(after).not.toHaveBeenCalled();
    deliver("ping", "null");
    expect(after).toHaveBeenCalledWith(null);
    expect(error).toHaveBeenCalledTimes(1);
  });

  it("emits through the shell and resolves with nothing", async () => {
    const { bridge, sent } = page(() => ({ ok: true, value: "ignored" }));
    await expect(bridge.emit("pong", { got: 1 })).resolves.toBeUndefined();
    await bridge.emit("bare");
    expect(sent).toEqual([
      { kind: "emit", event: "pong", payload: { got: 1 } },
      { kind: "emit", event: "bare", payload: null },
    ]);
  });
});

describe("the bridge object", () => {
  it("carries the window's label and asks the shell for its visibility", async () => {
    const { bridge, sent } = page(() => ({ ok: true, value: false }));
    expect(bridge.label).toBe("main");
    await expect(bridge.isVisible()).resolves.toBe(false);
    expect(sent).toEqual([{ kind: "is-visible" }]);
  });

  it("cannot be replaced or changed by the page", () => {
    const { host, bridge } = page();
    expect(Object.isFrozen(bridge)).toBe(true);
    expect(() => {
      host.__QUORVANE_SHELL__ = { ...bridge, label: "forged" };
    }).toThrow(TypeError);
    expect(() => {
      host.__QUORVANE_EVENT__ = () => {};
    }).toThrow(TypeError);
    expect(host.__QUORVANE_SHELL__).toBe(bridge);
  });

  it("is not installed off the app's origin, without the shell's handler, or a second time", () => {
    expect(page(undefined, "https:").bridge).toBeUndefined();
    const bare: Page = { location: { protocol: "quorvane:" } };
    installShellBridge(bare, "main", "frame-token");
    expect(bare.__QUORVANE_SHELL__).toBeUndefined();
    const { host, bridge } = page();
    installShellBridge(host, "other", "frame-token");
    expect(host.__QUORVANE_SHELL__).toBe(bridge);
  });
});

describe("convertFileSrc", () => {
  it.each([
    ["/home/u/.local/share/images/a.png", "asset://localhost/%2Fhome%2Fu%2F.local%2Fshare%2Fimages%2Fa.png"],
    ["/tmp/a b#c?d%e.png", "asset://localhost/%2Ftmp%2Fa%20b%23c%3Fd%25e.png"],
    ["/tmp/été/🙂.png", "asset://localhost/%2Ftmp%2F%C3%A9t%C3%A9%2F%F0%9F%99%82.png"],
  ])("turns %s into an asset URL", (path, url) => {
    expect(convertFileSrc(path)).toBe(url);
    expect(page().bridge.convertFileSrc(path)).toBe(url);
  });
});
