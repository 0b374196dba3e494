import { describe, expect, it } from "vitest";
import { itemFixture } from "../test/fakeShell";
import {
  formatBytes,
  formatRelativeTime,
  hexToRgb,
  isCodeLike,
  kindLabel,
  kindTone,
  maskSecret,
  parseLink,
  secretExpiryLabel,
  siteHue,
  siteLabel,
  swatchInk,
  tidyText,
} from "./display";

const NOW = Date.parse("2026-03-01T12:00:00.000Z");
const ago = (seconds: number) => new Date(NOW - seconds * 1000).toISOString();

describe("formatRelativeTime", () => {
  it.each([
    [7, "now"],
    [-30, "now"],
    [8, "8s ago"],
    [59, "59s ago"],
    [60, "1m ago"],
    [89, "1m ago"],
    [90, "2m ago"],
    [3600, "1h ago"],
    [86400 * 2, "2d ago"],
  ])("%i seconds ago reads %s", (seconds, text) => {
    expect(formatRelativeTime(ago(seconds), NOW)).toBe(text);
  });

  it("gives the locale date from 30 days on and nothing for an unreadable time", () => {
    expect(formatRelativeTime(ago(86400 * 30), NOW)).toBe(new Date(NOW - 86400 * 30 * 1000).toLocaleDateString());
    expect(formatRelativeTime("yesterday", NOW)).toBe("");
  });
});

it.each([
  [1023, "1023 B"],
  [1024, "1.0 KB"],
  [1048576, "1.0 MB"],
])("formatBytes(%i) is %s", (bytes, text) => expect(formatBytes(bytes)).toBe(text));

describe("maskSecret", () => {
  it.each([
    ["ten chars!", "••••••••"],
    ["  abcdefghijk  ", "abcd••••••••hijk"],
    ["ab_cdefghijklm", "ab_c••••••••jklm"],
    ["sk_live_51HxQzT8aBcDe", "sk_l••••••••BcDe"],
    ["abcdefgh_ijklmnop", "abcdefgh_••••••••mnop"],
    ["abcdefghijklmnop_qrstuvwxyz", "abcdefghijkl••••••••wxyz"],
    ["a-b-c-d-e-f-g-h", "a-b-••••••••-g-h"],
  ])("%s shows %s", (text, masked) => expect(maskSecret(text)).toBe(masked));
});

it("secretExpiryLabel counts whole minutes and says when the time has come", () => {
  expect(secretExpiryLabel(new Date(NOW + 4 * 60000 - 10000).toISOString(), NOW)).toBe("4 min");
  expect(secretExpiryLabel(new Date(NOW - 60000).toISOString(), NOW)).toBe("expires now");
  expect(secretExpiryLabel(null, NOW)).toBeNull();
  expect(secretExpiryLabel("soon", NOW)).toBeNull();
});

describe("tidyText", () => {
  it("indents a one-line JSON object", () => {
    expect(tidyText(' {"a":1,"b":[true]} ')).toBe('{\n  "a": 1,\n  "b": [\n    true\n  ]\n}');
  });
  it("only cleans trailing blanks and blank runs when the braces hold no JSON", () => {
    expect(tidyText("{ not: json }  \n\n\n\nend\t\n")).toBe("{ not: json }\n\nend\n");
  });
});

it.each([
  ["git status", true],
  ["  $ ls -la", true],
  ["const x = 1", true],
  ["<div>", true],
  ["a => b", true],
  ["run() {", true],
  ["done;", true],
  ["first\n  second\n\tthird", true],
  ["Git status", false],
  ["Hello there, friend", false],
  ["one\n  two", false],
  ["", false],
])("isCodeLike(%j) is %s", (text, code) => expect(isCodeLike(text)).toBe(code));

it("parseLink takes the host without www and the path with its query", () => {
  expect(parseLink(" https://www.example.com/a/b?x=1 ")).toEqual({ host: "example.com", path: "/a/b?x=1" });
  expect(parseLink("https://example.com/")).toEqual({ host: "example.com", path: "" });
  expect(parseLink("example.com/a")).toBeNull();
});

it("siteLabel names the site; siteHue is stable and in range", () => {
  expect(siteLabel("news.bbc.co.uk")).toBe("Co");
  expect(siteLabel("bbc.co.uk")).toBe("Co");
  expect(siteLabel("github.com")).toBe("Github");
  expect(siteLabel("docs.python.org")).toBe("Python");
  expect(siteHue("github.com")).toBe(siteHue("github.com"));
  expect(siteHue("github.com")).toBeGreaterThanOrEqual(0);
  expect(siteHue("github.com")).toBeLessThan(360);
});

describe("colours", () => {
  it.each([
    ["#0af", "0 170 255"],
    ["ABC", "170 187 204"],
    [" #1a2B3c ", "26 43 60"],
    ["#abcd", null],
    ["", null],
    ["#ggg", null],
  ])("hexToRgb(%j) is %j", (hex, rgb) => expect(hexToRgb(hex)).toBe(rgb));

  it("puts dark ink on light colours and light ink on dark ones", () => {
    expect(swatchInk("#FFD166")).toBe("rgba(0,0,0,0.82)");
    expect(swatchInk("#1A1A2E")).toBe("rgba(255,255,255,0.92)");
    expect(swatchInk("nope")).toBe("#000");
  });
});

describe("kind label and tone by item", () => {
  it.each([
    [{ kind: "url" }, false, "Link", "link"],
    [{ kind: "image" }, false, "Image", "image"],
    [{ kind: "color" }, false, "Colour", "color"],
    [{ kind: "file_reference" }, false, "File", "file"],
    [{ kind: "rich_text" }, false, "Rich text", "rich"],
    [{ kind: "rich_text" }, true, "Rich text", "code"],
    [{ kind: "text" }, true, "Text", "code"],
    [{ kind: "unsupported" }, false, "Text", "text"],
    [{ kind: "url", is_sensitive: true, device_origin: "iphone" }, false, "Secret", "secret"],
    [{ kind: "url", device_origin: "ipad" }, false, "Link", "device"],
  ] as const)("%j (code-like %s) is %s with tone %s", (fields, codeLike, label, tone) => {
    const item = itemFixture("x", fields);
    expect(kindLabel(item)).toBe(label);
    expect(kindTone(item, codeLike)).toBe(tone);
  });
});
