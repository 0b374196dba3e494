// Small display functions shared by the cards, the preview and the settings panel. Lengths are counted in
// UTF-16 code units (the length of a script string).

import type { ClipboardItem } from "../api/types";
import { fileSource } from "../api/events";

export const SECRET_BULLETS = "••••••••";

/** A short relative time ("now", "12s ago", "5m ago", "3h ago", "2d ago") or the locale date from 30 days on. */
export function formatRelativeTime(iso: string, now: number = Date.now()): string {
  const then = Date.parse(iso);
  if (Number.isNaN(then)) return "";
  const seconds = Math.round((now - then) / 1000);
  if (seconds < 8) return "now";
  if (seconds < 60) return `${seconds}s ago`;
  const minutes = Math.round(seconds / 60);
  if (minutes < 60) return `${minutes}m ago`;
  const hours = Math.round(minutes / 60);
  if (hours < 24) return `${hours}h ago`;
  const days = Math.round(hours / 24);
  if (days < 30) return `${days}d ago`;
  return new Date(then).toLocaleDateString();
}

export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1048576) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1048576).toFixed(1)} MB`;
}

/** JSON re-indented by two spaces; any other text loses trailing blanks and runs of blank lines. */
export function tidyText(text: string): string {
  const trimmed = text.trim();
  const bracketed =
    (trimmed.startsWith("{") && trimmed.endsWith("}")) || (trimmed.startsWith("[") && trimmed.endsWith("]"));
  if (bracketed) {
    try {
      return JSON.stringify(JSON.parse(trimmed), null, 2);
    } catch {
      // not JSON after all: cleaned as text below
    }
  }
  return text.replace(/[ \t]+\n/g, "\n").replace(/\n{3,}/g, "\n\n");
}

export function countWords(text: string): number {
  const trimmed = text.trim();
  return trimmed === "" ? 0 : trimmed.split(/\s+/).length;
}

/** A secret's beginning (through its first underscore, at most 12), bullets, and its last four characters. */
export function maskSecret(text: string): string {
  const trimmed = text.trim();
  if (trimmed.length <= 10) return SECRET_BULLETS;
  const underscore = trimmed.indexOf("_");
  const shown = underscore >= 0 ? Math.min(underscore + 1, 12) : 4;
  return trimmed.slice(0, Math.max(4, shown)) + SECRET_BULLETS + trimmed.slice(-4);
}

/** "4 min" until a secret expires, "expires now" once it is due, null without a (readable) time. */
export function secretExpiryLabel(iso: string | null, now: number = Date.now()): string | null {
  if (iso === null) return null;
  const at = Date.parse(iso);
  if (Number.isNaN(at)) return null;
  const minutes = Math.max(0, Math.round((at - now) / 60000));
  return minutes === 0 ? "expires now" : `${minutes} min`;
}

/** The URL of an image item's picture: data and web URLs as they are, file paths through the shell. */
export function imageSource(item: ClipboardItem): string | null {
  if (item.kind !== "image" || !item.image_abs_path) return null;
  if (/^(?:data|https?):/i.test(item.image_abs_path)) return item.image_abs_path;
  return fileSource(item.image_abs_path);
}

export function fileNameOf(path: string | null): string {
  if (!path) return "File";
  const last = path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
  return last === "" ? path : last;
}

/** The lower-case extension of a file name or path, or "". */
export function fileExtension(name: string): string {
  const last = name.split(/[\\/?#]/).pop() ?? "";
  const dot = last.lastIndexOf(".");
  return dot >= 0 ? last.slice(dot + 1).toLowerCase() : "";
}

const codeLikePattern =
  /^\s*(?:\$ |npm |pnpm |yarn |git |cd |brew |cargo |sudo |curl |docker |kubectl |import |export |const |let |function |def |class |SELECT |<\w)|[{};]\s*$|=>|\(\)\s*\{/m;

export function isCodeLike(text: string): boolean {
  if (text === "") return false;
  if (codeLikePattern.test(text)) return true;
  const lines = text.split("\n");
  return lines.length > 2 && lines.filter((line) => /^(?: {2,}|\t)/.test(line)).length >= 2;
}

export interface ParsedLink {
  host: string;
  path: string;
}

/** Host (without "www.") and path plus query of an absolute URL; null when the text is not one. */
export function parseLink(text: string): ParsedLink | null {
  let url: URL;
  try {
    url = new URL(text.trim());
  } catch {
    return null;
  }
  return {
    host: url.hostname.replace(/^www\./i, ""),
    path: (url.pathname === "/" ? "" : url.pathname) + url.search,
  };
}

export function siteHue(host: string): number {
  let hash = 0;
  for (let i = 0; i < host.length; i++) hash = (Math.imul(hash, 31) + host.charCodeAt(i)) >>> 0;
  return hash % 360;
}

/** The site's name: the second-to-last label of a longer host, else the first, capitalised. */
export function siteLabel(host: string): string {
  const labels = host.split(".");
  const label = labels.length > 2 ? labels[labels.length - 2] : labels[0];
  return label.charAt(0).toUpperCase() + label.slice(1);
}

/** "0 170 255" for "#0af"; null unless the text is 3 or 6 hex digits after an optional "#". */
export function hexToRgb(hex: string | null): string | null {
  const match = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i.exec((hex ?? "").trim());
  if (match === null) return null;
  let digits = match[1];
  if (digits.length === 3) digits = [...digits].map((d) => d + d).join("");
  return [0, 2, 4].map((at) => parseInt(digits.slice(at, at + 2), 16)).join(" ");
}

/** Dark ink on a light colour, light ink on a dark one. */
export function swatchInk(hex: string | null): string {
  const rgb = hexToRgb(hex);
  if (rgb === null) return "#000";
  const [r, g, b] = rgb.split(" ").map((channel) => {
    const c = Number(channel) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b > 0.4 ? "rgba(0,0,0,0.82)" : "rgba(255,255,255,0.92)";
}

export function kindLabel(item: ClipboardItem): string {
  if (item.is_sensitive) return "Secret";
  switch (item.kind) {
    case "url":
      return "Link";
    case "image":
      return "Image";
    case "color":
      return "Colour";
    case "file_reference":
      return "File";
    case "rich_text":
      return "Rich text";
    default:
      return "Text";
  }
}

export function isFromDevice(item: ClipboardItem): boolean {
  return item.device_origin === "iphone" || item.device_origin === "ipad";
}

/** The colour tone of an item (see the stylesheet's `data-tone` rules). */
export function kindTone(item: ClipboardItem, codeLike: boolean): string {
  if (item.is_sensitive) return "secret";
  if (isFromDevice(item)) return "device";
  switch (item.kind) {
    case "url":
      return "link";
    case "image":
      return "image";
    case "color":
      return "color";
    case "file_reference":
      return "file";
    case "rich_text":
      return codeLike ? "code" : "rich";
    default:
      return codeLike ? "code" : "text";
  }
}
