// The in-memory history that the bridge double serves: 40 items of every kind, as the program would list them
// (newest first), with snippets and collections. Times are offsets from the moment the page starts.

import type { ClipboardItem, Collection, Snippet } from "../src/api/types";

export interface HistorySeed {
  items: (Omit<ClipboardItem, "created_at" | "last_copied_at"> & { age_s: number })[];
  snippets: Snippet[];
  collections: (Collection & { item_ids: string[] })[];
}

type Fields = Partial<ClipboardItem> & Pick<ClipboardItem, "kind">;

function item(n: number, ageSeconds: number, fields: Fields) {
  return {
    id: `item-${String(n).padStart(2, "0")}`,
    content_hash: `hash-${n}`,
    plain_text: null,
    rich_text: null,
    image_path: null,
    source_app_id: null,
    source_app_name: null,
    copy_count: 1,
    is_pinned: false,
    is_sensitive: false,
    byte_size: (fields.plain_text ?? "").length || 2048,
    device_origin: null,
    color_hex: null,
    link_title: null,
    secret_kind: null,
    secret_expires_at: null,
    ocr_text: null,
    ...fields,
    age_s: ageSeconds,
  };
}

const image = (name: string, ocr: string | null = null): Fields => ({
  kind: "image",
  image_path: `images/${name}.png`,
  image_abs_path: `/data/images/${name}.png`,
  ocr_text: ocr,
  byte_size: 184_320,
});
const file = (path: string): Fields => ({ kind: "file_reference", plain_text: path, source_app_name: "Files" });
const color = (hex: string): Fields => ({ kind: "color", plain_text: hex, color_hex: hex });
const link = (url: string, title: string | null = null): Fields => ({
  kind: "url",
  plain_text: url,
  link_title: title,
  source_app_name: "Firefox",
});
const text = (value: string, source: string | null = "Text Editor"): Fields => ({
  kind: "text",
  plain_text: value,
  source_app_name: source,
});

const kinds: Fields[] = [
  text("Meet at the north entrance at 9:30"),
  { ...link("https://github.com/quorvane/quorvane/pull/42", "Shelf interface by web · Pull Request #42"), is_pinned: true },
  image("screenshot-build", "Build succeeded in 41.2 s"),
  color("#FF6B8B"),
  text("git rebase main && cmake --build build -j8", "Terminal"),
  {
    ...text("sk_live_51HxQzT8aBcDeFgHiJkLmNoPqRsTuV", "Terminal"),
    is_sensitive: true,
    secret_kind: "stripe",
    secret_expires_at: "+240",
  },
  file("/home/ada/Documents/quarterly-report.pdf"),
  text(
    "The shelf keeps everything you copy: texts, links, colours, screenshots and files. Search looks inside the pictures too.",
  ),
  { ...link("https://www.bbc.co.uk/news/technology"), copy_count: 3 },
  { ...text('{"name":"quorvane","version":"1.0.0","private":true}', "Text Editor"), kind: "rich_text" },
  image("photo-harbour"),
  color("#3EE8F4"),
  file("/home/ada/Pictures/holiday/beach.jpg"),
  { ...text("Call the dentist back before Friday", "Messages"), device_origin: "iphone" },
  text(
    "function debounce(fn, ms) {\n  let timer;\n  return (...args) => {\n    clearTimeout(timer);\n    timer = setTimeout(() => fn(...args), ms);\n  };\n}",
    "Code",
  ),
  link("https://en.wikipedia.org/wiki/Clipboard_(computing)?lang=en", "Clipboard (computing) - Wikipedia"),
  { ...color("#1A1A2E"), is_pinned: true },
  file("/home/ada/Projects/notes.md"),
  text("Thanks — I'll take a look this afternoon and get back to you."),
  { ...image("diagram-arch", "Layer diagram: web, commands, shelf, clipboard"), is_pinned: true },
  {
    ...text("postgres://admin:hunter22@db.internal:5432/prod", "Terminal"),
    is_sensitive: true,
    secret_kind: "connection_string",
  },
  file("/home/ada/Downloads/archive-2026.zip"),
  color("#FFD166"),
  text("SELECT id, title FROM snippets ORDER BY updated_at DESC;", "Database"),
  link("https://news.ycombinator.com/item?id=4242"),
  text("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat."),
  image("chart-sales", "Q3 sales 12% up"),
  file("/home/ada/Documents/budget.xlsx"),
  { ...text("Quorvane", "Quorvane"), copy_count: 5 },
  color("#8F9CFF"),
  link("https://docs.python.org/3/library/json.html", "json — JSON encoder and decoder"),
  text("npm ci --no-audit --no-fund", "Terminal"),
  file("/home/ada/LICENSE"),
  text("Remember: the keys are under the blue plant pot."),
  image("screenshot-settings"),
  text("42"),
  link("https://example.org/"),
  { ...text("ghp_16C7e42F292c6912E7710c838347Ae178B4a", "Terminal"), is_sensitive: true, secret_kind: "github" },
  color("#4ADE80"),
  text("Address: 12 Harbour Road, Bristol BS1 4RN"),
];

export function historySeed(): HistorySeed {
  const items = kinds.map((fields, n) => item(n + 1, 5 + n * n * 47, fields));
  return {
    items,
    snippets: [
      { id: "snip-1", title: "Signature", body: "Best regards,\nAda", created_at: "", updated_at: "" },
      { id: "snip-2", title: "Address", body: "12 Harbour Road, Bristol", created_at: "", updated_at: "" },
    ],
    collections: [
      { id: "col-1", name: "Work", color: "#ffb547", created_at: "", item_count: 2, item_ids: ["item-02", "item-05"] },
    ],
  };
}
