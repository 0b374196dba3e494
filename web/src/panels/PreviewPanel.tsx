import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { CommandClient } from "../api/commands";
import type { ClipboardItem } from "../api/types";
import { countWords, formatBytes, formatRelativeTime, imageSource, isCodeLike, tidyText } from "../ui/display";
import { CloseIcon } from "../ui/icons";
import { hasCommand } from "../ui/keys";
import { useWindowKeys } from "../ui/useWindowKeys";

export interface PreviewPanelProps {
  item: ClipboardItem;
  onClose: () => void;
  /** Settles when the save has ended, well or not. */
  onSave: (text: string) => Promise<unknown>;
  onPaste: () => void;
  onCopy: () => void;
  onCopyOcr: () => void;
}

function previewHeading(item: ClipboardItem): string {
  if (item.is_sensitive) return "Secret";
  switch (item.kind) {
    case "image":
      return "Image";
    case "url":
      return "Link";
    case "file_reference":
      return "File";
    default:
      return "Text";
  }
}

/**
 * The whole item behind a listed one, fetched again when its content changes; null until it has arrived. A listed
 * item holds only the start of a long text, so nothing may be edited or saved from it.
 */
function useWholeItem(item: ClipboardItem): ClipboardItem | null {
  const [whole, setWhole] = useState<ClipboardItem | null>(null);
  useEffect(() => {
    let current = true;
    setWhole(null);
    CommandClient.getItem(item.id).then(
      (found) => current && setWhole(found),
      () => {},
    );
    return () => {
      current = false;
    };
  }, [item.id, item.content_hash]);
  return whole !== null && whole.id === item.id ? whole : null;
}

const counted = (count: number, word: string) => `${count.toLocaleString()} ${word}${count === 1 ? "" : "s"}`;

/** The facts beside the preview; `text` is the text being edited, or null when the item has none to edit. */
function previewStats(item: ClipboardItem, text: string | null): string[] {
  return [
    item.source_app_name ? `From ${item.source_app_name}` : "",
    formatRelativeTime(item.last_copied_at),
    text !== null ? counted(text.length, "char") : "",
    text !== null ? counted(countWords(text), "word") : "",
    formatBytes(item.byte_size),
    item.copy_count > 1 ? `Copied ${item.copy_count}×` : "",
  ].filter((stat) => stat !== "");
}

/** The large view of one item, with an editor for the items whose text can be changed. */
export function PreviewPanel({ item, onClose, onSave, onPaste, onCopy, onCopyOcr }: PreviewPanelProps) {
  const whole = useWholeItem(item);
  const ready = whole !== null;
  const stored = whole?.plain_text ?? item.plain_text ?? "";
  const [text, setText] = useState(stored);
  const [saving, setSaving] = useState(false);
  const editorRef = useRef<HTMLTextAreaElement>(null);
  useEffect(() => setText(stored), [item.id, stored]);

  const changed = ready && text !== stored;
  const editable = item.kind !== "image" && item.kind !== "file_reference" && !item.is_sensitive;
  const image = item.kind === "image" ? imageSource(item) : null;

  const save = async () => {
    if (!changed) return;
    setSaving(true);
    try {
      await onSave(text);
    } finally {
      setSaving(false);
    }
  };
  useWindowKeys((event) => {
    if (hasCommand(event) && event.key.toLowerCase() === "s") {
      event.preventDefault();
      void save();
    }
  });
  // The editor opens at the top with the caret at the start: once for the listed text, once for the whole one.
  const placedFor = useRef<string | null>(null);
  useLayoutEffect(() => {
    const editor = editorRef.current;
    const key = `${item.id}\n${ready}`;
    if (editor === null || text !== stored || placedFor.current === key) return;
    placedFor.current = key;
    editor.focus();
    editor.setSelectionRange(0, 0);
    editor.scrollTop = 0;
  });

  let main;
  if (image !== null) main = <img class="preview-image" src={image} alt="" />;
  else if (editable) {
    main = (
      <textarea
        ref={editorRef}
        class={isCodeLike(text) ? "preview-editor code" : "preview-editor"}
        value={text}
        readOnly={!ready}
        spellcheck={false}
        aria-label="Edit text"
        onInput={(event) => setText((event.currentTarget as HTMLTextAreaElement).value)}
      />
    );
  } else main = <pre class="preview-readonly">{item.is_sensitive ? "Hidden for safety" : stored}</pre>;

  return (
    <section class="preview-panel" aria-label="Preview">
      <div class="preview-main">{main}</div>
      <aside class="preview-aside">
        <div class="preview-head">
          <h2>{previewHeading(item)}</h2>
          <button type="button" class="icon-btn" aria-label="Close preview" onClick={onClose}>
            <CloseIcon size={13} />
          </button>
        </div>
        <ul class="preview-stats">
          {previewStats(item, editable ? text : null).map((stat) => (
            <li key={stat}>{stat}</li>
          ))}
        </ul>
        {item.ocr_text && (
          <button type="button" class="btn ghost wide" onClick={onCopyOcr}>
            Copy text in image
          </button>
        )}
        {editable && (
          <div class="preview-edit-row">
            <button type="button" class="btn ghost" disabled={!ready} onClick={() => setText(tidyText(text))}>
              Tidy
            </button>
            <button type="button" class="btn ghost" disabled={!changed || saving} onClick={() => setText(stored)}>
              Revert
            </button>
            <button type="button" class="btn secondary" disabled={!changed || saving} onClick={() => void save()}>
              {saving ? "Saving…" : "Save"}
            </button>
          </div>
        )}
        <div class="preview-primary">
          <button type="button" class="btn secondary" onClick={onCopy}>
            Copy
          </button>
          <button type="button" class="btn primary" onClick={onPaste}>
            Paste
          </button>
        </div>
      </aside>
    </section>
  );
}
