import { fileExtension } from "../ui/display";

// The colours of the file-type glyph, by extension; an extension without its own takes txt's.
const extensionAliases: Record<string, string> = {
  doc: "docx",
  ppt: "pptx",
  xls: "xlsx",
  jpeg: "jpg",
  markdown: "md",
};

const extensionStyles: Record<string, string> = {
  pdf: "#e5484d",
  docx: "#3b82f6",
  pptx: "#f97316",
  xlsx: "#22c55e",
  csv: "#16a34a",
  jpg: "#a855f7",
  png: "#a855f7",
  gif: "#a855f7",
  webp: "#a855f7",
  svg: "#eab308",
  heic: "#a855f7",
  tif: "#a855f7",
  tiff: "#a855f7",
  zip: "#f59e0b",
  gz: "#f59e0b",
  tar: "#f59e0b",
  mp3: "#ec4899",
  wav: "#ec4899",
  mp4: "#8b5cf6",
  mov: "#8b5cf6",
  md: "#64748b",
  json: "#10b981",
  js: "#eab308",
  ts: "#3b82f6",
  html: "#f97316",
  css: "#3b82f6",
  txt: "#94a3b8",
};

export function fileTypeColor(extension: string): string {
  const styled = extensionAliases[extension] ?? extension;
  return extensionStyles[styled] ?? extensionStyles.txt;
}

/** A page with a folded corner and the file's extension on a coloured band ("FILE" without one). */
export function FileTypeMark({ name, size = 28 }: { name: string; size?: number }) {
  const extension = fileExtension(name);
  const label = extension === "" ? "FILE" : extension.toUpperCase();
  const color = fileTypeColor(extension);
  const fontSize = label.length > 4 ? 6 : 7.5;
  return (
    <span class="file-type-mark" style={{ width: `${size}px`, height: `${size}px` }} aria-hidden="true">
      <svg viewBox="0 0 32 32" width={size} height={size}>
        <path d="M8 2h11l7 7v19a2 2 0 0 1-2 2H8a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2z" fill="#f4f4f6" />
        <path d="M19 2v5a2 2 0 0 0 2 2h5z" fill="#c9c9d1" />
        <rect x="3" y="17" width="22" height="9" rx="2" fill={color} />
        <text
          x="14"
          y="23.6"
          text-anchor="middle"
          font-size={fontSize}
          font-weight="700"
          font-family="Inter Variable, system-ui, sans-serif"
          fill="#fff"
        >
          {label.slice(0, 5)}
        </text>
      </svg>
    </span>
  );
}
