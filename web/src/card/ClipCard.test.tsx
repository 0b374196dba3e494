import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ClipboardItem } from "../api/types";
import { installFakeShell, itemFixture, removeFakeShell, settle } from "../test/fakeShell";
import { ClipCard, type ClipCardProps } from "./ClipCard";
import { thumbCache } from "./FileThumb";

let container: HTMLElement;

beforeEach(() => {
  container = document.createElement("div");
  document.body.appendChild(container);
  installFakeShell("main", (command, args: any) => {
    if (command === "file_preview") {
      if (args.path.endsWith(".zip")) throw "unsupported clipboard payload";
      return `/data/previews/${args.path.length}.png`;
    }
    return null;
  });
});

afterEach(() => {
  render(null, container);
  container.remove();
  removeFakeShell();
  thumbCache.clear();
  vi.useRealTimers();
});

function props(item: ClipboardItem, extra: Partial<ClipCardProps> = {}): ClipCardProps {
  return {
    item,
    index: 0,
    selected: false,
    picked: false,
    onSelect: vi.fn(),
    onTogglePick: vi.fn(),
    onCopy: vi.fn(async () => {}),
    onPaste: vi.fn(),
    onPin: vi.fn(),
    onPreview: vi.fn(),
    onContext: vi.fn(),
    ...extra,
  };
}

async function card(item: ClipboardItem, extra: Partial<ClipCardProps> = {}) {
  const given = props(item, extra);
  await act(async () => render(<ClipCard {...given} />, container));
  await settle();
  return { element: container.querySelector<HTMLElement>(".clip-card")!, props: given };
}

const soon = (minutes: number) => new Date(Date.now() + minutes * 60000 - 5000).toISOString();

describe("the card by kind", () => {
  it.each<[string, Partial<ClipboardItem>, string, string, string]>([
    ["short text", { plain_text: "x".repeat(60) }, ".text-body[data-size=xl]", "text", "60 chars"],
    ["longer text", { plain_text: "x".repeat(61) }, ".text-body[data-size=lg]", "text", "61 chars"],
    ["long text", { plain_text: "x".repeat(141) }, ".text-body[data-size=md]", "text", "141 chars"],
    ["code", { plain_text: "git push" }, ".text-body.code:not([data-size])", "code", "8 chars"],
    ["one char", { kind: "rich_text", plain_text: "a" }, ".text-body", "rich", "1 char"],
    ["link", { kind: "url", plain_text: "https://www.bbc.co.uk/news", copy_count: 3 }, ".link-body .link-plate", "link", "Copied 3×"],
    ["colour", { kind: "color", plain_text: "#0af", color_hex: "#0af" }, ".swatch-body .swatch-hex", "color", "rgb 0 170 255"],
    ["bad colour", { kind: "color", plain_text: "#zz", color_hex: "#zz" }, ".swatch-body", "color", ""],
    ["image", { kind: "image", plain_text: null, image_abs_path: "/d/a.png" }, "img.card-media", "image", ""],
    ["image without file", { kind: "image", plain_text: null }, ".card-media.image-fallback", "image", ""],
    ["file", { kind: "file_reference", plain_text: "/home/a/b.pdf" }, ".file-stage", "file", "b.pdf"],
    ["secret", { plain_text: "sk_live_0123456789", is_sensitive: true, secret_expires_at: soon(4) }, ".secret-body .secret-mask", "secret", "Clears in 4 min"],
    ["due secret", { kind: "url", plain_text: "https://u:p@h.com", is_sensitive: true, secret_expires_at: soon(-2) }, ".secret-body", "secret", "expires now"],
  ])("%s", async (_name, fields, body, tone, note) => {
    const { element } = await card(itemFixture("i", fields));
    expect(element.querySelector(body)).not.toBeNull();
    expect(element.dataset.tone).toBe(tone);
    expect(element.querySelector(".card-note")?.textContent).toBe(note);
  });

  it("masks a secret everywhere and labels it Secret", async () => {
    const { element } = await card(itemFixture("i", { kind: "url", plain_text: "https://user:hunter22@example.com/x", is_sensitive: true }));
    expect(element.querySelector(".secret-mask")?.textContent).toBe("http••••••••om/x");
    expect(element.textContent).not.toContain("hunter22");
    expect(element.getAttribute("aria-label")).toBe("Secret: http••••••••om/x");
    expect(element.classList.contains("secret")).toBe(true);
  });

  it("shows the page title as host when it differs from the host, and the site label otherwise", async () => {
    const titled = await card(itemFixture("i", { kind: "url", plain_text: "https://github.com/a/b", link_title: "Repo page" }));
    expect(titled.element.querySelector(".link-host")?.textContent).toBe("Repo page");
    expect(titled.element.querySelector(".link-path.one")?.textContent).toBe("/a/b");
    expect(titled.element.querySelector(".link-site")?.textContent).toBe("github.com");
    const plain = await card(itemFixture("j", { kind: "url", plain_text: "https://www.github.com/", link_title: "www.github.com" }));
    expect(plain.element.querySelector(".link-host")?.textContent).toBe("github.com");
    expect(plain.element.querySelector(".link-path")).toBeNull();
    expect(plain.element.querySelector(".link-site")?.textContent).toBe("Github");
  });

  it("names the source, except for Quorvane itself", async () => {
    expect((await card(itemFixture("i", { source_app_name: "Terminal" }))).element.querySelector(".card-source")?.textContent).toBe("Terminal");
    expect((await card(itemFixture("i", { source_app_name: "Quorvane" }))).element.querySelector(".card-source")?.textContent).toBe("Text");
  });
});

describe("badges and picks", () => {
  it.each([
    [0, false, undefined, "kbd.cmd-badge", "Ctrl 1"],
    [8, false, undefined, "kbd.cmd-badge", "Ctrl 9"],
    [9, false, undefined, "kbd.cmd-badge", null],
    [2, true, 2, ".pick-badge", "2"],
    [2, true, undefined, "kbd.cmd-badge", "Ctrl 3"],
  ])("index %i, picked %s with number %s", async (index, picked, pickIndex, selector, text) => {
    const { element } = await card(itemFixture("i"), { index, picked, pickIndex });
    expect(element.querySelector(selector)?.textContent ?? null).toBe(text);
  });

  it("toggles the pick on Ctrl, Meta or Shift clicks and selects on a plain click", async () => {
    const { element, props: given } = await card(itemFixture("i"));
    for (const modifier of ["ctrlKey", "metaKey", "shiftKey"]) {
      element.dispatchEvent(new MouseEvent("click", { bubbles: true, [modifier]: true }));
    }
    element.dispatchEvent(new MouseEvent("click", { bubbles: true }));
    expect(given.onTogglePick).toHaveBeenCalledTimes(3);
    expect(given.onSelect).toHaveBeenCalledTimes(1);
  });
});

describe("actions", () => {
  it("shows the copied state for 1400 ms after a copy, and not after a failed one", async () => {
    const { element } = await card(itemFixture("i"));
    vi.useFakeTimers();
    await act(async () => element.querySelector<HTMLButtonElement>(".card-action")!.click());
    expect(element.classList.contains("just-copied")).toBe(true);
    expect(element.querySelector(".card-action")?.getAttribute("aria-label")).toBe("Copied");
    await act(() => void vi.advanceTimersByTime(1400));
    expect(element.classList.contains("just-copied")).toBe(false);
    vi.useRealTimers();
    const failing = await card(itemFixture("j"), { onCopy: async () => Promise.reject("clipboard unavailable") });
    await act(async () => failing.element.querySelector<HTMLButtonElement>(".card-action")!.click());
    expect(failing.element.classList.contains("just-copied")).toBe(false);
  });

  it("keeps the copied state with its item when the card is given another one", async () => {
    const { element } = await card(itemFixture("i"));
    await act(async () => element.querySelector<HTMLButtonElement>(".card-action")!.click());
    expect(element.classList.contains("just-copied")).toBe(true);
    const reused = await card(itemFixture("k"));
    expect(reused.element).toBe(element);
    expect(element.classList.contains("just-copied")).toBe(false);
    expect(element.querySelector(".copied-flash")).toBeNull();
  });

  it("opens the menu from More below the button, and from a right click at the pointer", async () => {
    const { element, props: given } = await card(itemFixture("i"));
    const more = element.querySelector<HTMLButtonElement>("[aria-label='More actions']")!;
    more.getBoundingClientRect = () => ({ left: 40, bottom: 100 }) as DOMRect;
    more.click();
    expect(given.onContext).toHaveBeenLastCalledWith(40, 104);
    const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 7, clientY: 9 });
    element.dispatchEvent(menu);
    expect(menu.defaultPrevented).toBe(true);
    expect(given.onContext).toHaveBeenLastCalledWith(7, 9);
    expect(given.onSelect).toHaveBeenCalledTimes(2);
  });
});

describe("image cards", () => {
  it("paint the program's cached preview of the stored picture, never the full-size file", async () => {
    const shell = installFakeShell("main", (command, args: any) => (command === "file_preview" ? `/data/previews/of-${args.path.length}.png` : null));
    const screenshot = itemFixture("s", { kind: "image", plain_text: null, image_abs_path: "/data/images/s.png" });
    const { element } = await card(screenshot);
    expect(element.querySelector("img.card-media")?.getAttribute("src")).toBe("asset://localhost/%2Fdata%2Fpreviews%2Fof-18.png");
    render(null, container);
    await card(screenshot);
    expect(shell.invoke.mock.calls).toEqual([["file_preview", { path: "/data/images/s.png" }]]);
  });

  it.each([
    ["an image card", itemFixture("s", { kind: "image", plain_text: null, image_abs_path: "/data/images/s.png" }), "img.card-media"],
    ["a file card", itemFixture("f", { kind: "file_reference", plain_text: "/home/a/photo.jpeg" }), "img.card-thumb"],
  ])("%s asks for its preview again, once, when the cached file no longer loads", async (_, item, picture) => {
    const shell = installFakeShell("main", () => "/data/previews/pruned.png");
    await card(item);
    const fail = async () => {
      await act(async () => void container.querySelector(picture)!.dispatchEvent(new Event("error")));
      await settle();
    };
    await fail();
    expect(container.querySelector(picture)?.getAttribute("src")).toBe("asset://localhost/%2Fdata%2Fpreviews%2Fpruned.png");
    await fail();
    expect(shell.invoke.mock.calls.length).toBe(2);
  });

  it("show the fallback, not the picture, while no preview can be had", async () => {
    installFakeShell("main", () => {
      throw "unsupported clipboard payload";
    });
    const { element } = await card(itemFixture("s", { kind: "image", plain_text: null, image_abs_path: "/data/images/big.png" }));
    expect(element.querySelector("img")).toBeNull();
    expect(element.querySelector(".card-media.image-fallback")).not.toBeNull();
  });

  it("mask a picture whose recognised text held a secret: its caption, no picture", async () => {
    installFakeShell("main", () => "/data/previews/token.png");
    const { element } = await card(
      itemFixture("s", { kind: "image", plain_text: "Image 640×200", image_abs_path: "/data/images/t.png", is_sensitive: true }),
    );
    expect(element.querySelector("img")).toBeNull();
    expect(element.querySelector(".secret-mask")).not.toBeNull();
    expect(element.classList.contains("secret")).toBe(true);
  });
});

describe("file thumbnails", () => {
  it("asks once per path, shows the preview, and asks again after a failure", async () => {
    const shell = installFakeShell("main", (command, args: any) => {
      if (command !== "file_preview") return null;
      if (args.path.endsWith(".zip")) throw "unsupported clipboard payload";
      return "/data/previews/x.png";
    });
    const pdf = itemFixture("p", { kind: "file_reference", plain_text: "/home/a/photo.jpeg" });
    await card(pdf);
    expect(container.querySelector("img.card-thumb.file-thumb.picture")?.getAttribute("src")).toBe("asset://localhost/%2Fdata%2Fpreviews%2Fx.png");
    render(null, container);
    await card(pdf);
    const zip = itemFixture("z", { kind: "file_reference", plain_text: "/home/a/a.zip" });
    await card(zip);
    expect(container.querySelector(".file-page-fallback .file-type-mark")?.textContent).toBe("ZIP");
    render(null, container);
    await card(zip);
    const asked = shell.invoke.mock.calls.map(([, args]: any[]) => args.path);
    expect(asked).toEqual(["/home/a/photo.jpeg", "/home/a/a.zip", "/home/a/a.zip"]);
  });
});
