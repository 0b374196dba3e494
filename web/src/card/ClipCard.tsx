import { useEffect, useRef, useState } from "preact/hooks";
import type { ClipboardItem } from "../api/types";
import {
  fileNameOf,
  formatRelativeTime,
  hexToRgb,
  imageSource,
  isCodeLike,
  kindLabel,
  kindTone,
  maskSecret,
  parseLink,
  secretExpiryLabel,
  siteHue,
  siteLabel,
  swatchInk,
} from "../ui/display";
import { CheckIcon, CopyIcon, KeyIcon, MoreIcon, PinIcon } from "../ui/icons";
import { formatShortcut } from "../ui/keys";
import { useClock } from "../ui/useClock";
import { FileThumb } from "./FileThumb";
import { FileTypeMark } from "./FileTypeMark";
import { KindIcon } from "./KindIcon";
import { type PreviewPicture, usePreviewPicture } from "./usePreviewPicture";

export interface ClipCardProps {
  item: ClipboardItem;
  index: number;
  selected: boolean;
  picked: boolean;
  pickIndex?: number;
  onSelect: () => void;
  onTogglePick: () => void;
  /** Resolves once copied; rejects when the copy failed. */
  onCopy: () => Promise<unknown>;
  onPaste: () => void;
  onPin: () => void;
  onPreview: () => void;
  onContext: (x: number, y: number) => void;
  onNativeDrag?: () => void;
}

const COPIED_MS = 1400;

/** The shortcut that pastes the card at `index` from the keyboard, for the first nine cards. */
export function shortcutBadge(index: number): string | null {
  return index < 9 ? formatShortcut(`Command+${index + 1}`) : null;
}

function textSize(text: string): "xl" | "lg" | "md" {
  if (text.length <= 60) return "xl";
  return text.length <= 140 ? "lg" : "md";
}

function cardNote(item: ClipboardItem, text: string, fileName: string | null): string {
  const expiry = item.is_sensitive ? secretExpiryLabel(item.secret_expires_at) : null;
  if (expiry !== null) return expiry === "expires now" ? expiry : `Clears in ${expiry}`;
  if (item.kind === "text" || item.kind === "rich_text") {
    return `${text.length.toLocaleString()} ${text.length === 1 ? "char" : "chars"}`;
  }
  if (item.kind === "color" && item.color_hex) {
    const rgb = hexToRgb(item.color_hex);
    return rgb === null ? "" : `rgb ${rgb}`;
  }
  if (item.kind === "file_reference") return fileName ?? "";
  if (item.copy_count > 1) return `Copied ${item.copy_count}×`;
  return "";
}

/** What a card shows of its item, derived once per render. */
function cardFacts(item: ClipboardItem) {
  const text = item.plain_text ?? "";
  const sensitive = item.is_sensitive;
  const shownText = sensitive ? maskSecret(text) : text;
  const fileName = item.kind === "file_reference" ? item.link_title || fileNameOf(text) : null;
  const codeLike = !sensitive && (item.kind === "text" || item.kind === "rich_text") && isCodeLike(text);
  const link = item.kind === "url" ? parseLink(text) : null;
  const pageTitle =
    link !== null && item.link_title && item.link_title.replace(/^www\./i, "") !== link.host ? item.link_title : null;
  const description =
    fileName || item.link_title || shownText.slice(0, 80) || (item.ocr_text ?? "").slice(0, 80) || "no text";
  return {
    text,
    shownText,
    fileName,
    codeLike,
    link,
    pageTitle,
    label: `${kindLabel(item)}: ${description}`,
    swatch: item.kind === "color" && !!item.color_hex,
    media: item.kind === "image" || item.kind === "file_reference",
  };
}

/** The copied state of the card's item for 1.4 s after a copy that worked. */
function useCopied(item: ClipboardItem, onCopy: () => Promise<unknown>): [boolean, () => Promise<void>] {
  // The copied state belongs to the item: the grid reuses a card's elements for another item as the list changes.
  const [copiedId, setCopiedId] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = async () => {
    const id = item.id;
    try {
      await onCopy();
    } catch {
      clearTimeout(timer.current);
      setCopiedId(null);
      return;
    }
    setCopiedId(id);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopiedId(null), COPIED_MS);
  };
  return [copiedId === item.id, copy];
}

/**
 * What an image card paints: the small preview that the program makes once and caches for the stored picture
 * (decoded at about the card's size), never the full-size file; a picture given inline is shown as it is.
 */
function useCardPicture(item: ClipboardItem): PreviewPicture {
  const stored = item.kind === "image" ? (item.image_abs_path ?? null) : null;
  const inline = stored !== null && /^(?:data|https?):/i.test(stored);
  const preview = usePreviewPicture(inline ? null : stored);
  return inline ? { url: imageSource(item), failed: () => {} } : preview;
}

export function ClipCard(props: ClipCardProps) {
  const { item, selected, picked } = props;
  const facts = cardFacts(item);
  const [copied, copy] = useCopied(item, props.onCopy);
  const picture = useCardPicture(item);

  const classes = ["clip-card", `kind-${item.kind}`];
  if (selected) classes.push("selected");
  if (picked) classes.push("picked");
  if (copied) classes.push("just-copied");
  if (facts.swatch) classes.push("swatch");
  if (facts.media) classes.push("media");
  if (item.is_sensitive) classes.push("secret");
  const style: Record<string, string> = {};
  if (facts.swatch) {
    style["--swatch"] = item.color_hex as string;
    style["--swatch-ink"] = swatchInk(item.color_hex);
  }

  const onClick = (event: MouseEvent) => {
    if (event.metaKey || event.ctrlKey || event.shiftKey) props.onTogglePick();
    else props.onSelect();
  };
  const onContextMenu = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    props.onSelect();
    props.onContext(event.clientX, event.clientY);
  };
  const onDragStart = (event: DragEvent) => {
    if (facts.media && props.onNativeDrag) {
      event.preventDefault();
      props.onNativeDrag();
      return;
    }
    event.dataTransfer?.setData("text/plain", facts.text);
    if (event.dataTransfer) event.dataTransfer.effectAllowed = "copy";
  };

  const tone = kindTone(item, facts.codeLike);
  return (
    // A new answer puts another item in the card's place: with the same tone the element is updated in place, with
    // another tone it is built anew, so that the outline does not slide from one item's colour to the other's.
    <div
      key={tone}
      class={classes.join(" ")}
      role="option"
      aria-selected={selected}
      aria-label={facts.label}
      draggable
      tabIndex={-1}
      data-tone={tone}
      style={style}
      onClick={onClick}
      onDblClick={props.onPaste}
      onContextMenu={onContextMenu}
      onDragStart={onDragStart}
    >
      <CardMeta item={item} fileName={facts.fileName} />
      <CardBody
        item={item}
        image={picture.url}
        onImageError={picture.failed}
        shownText={facts.shownText}
        fileName={facts.fileName}
        link={facts.link}
        pageTitle={facts.pageTitle}
        codeLike={facts.codeLike}
      />
      <CardButtons
        item={item}
        copied={copied}
        onCopy={copy}
        onPin={props.onPin}
        onSelect={props.onSelect}
        onContext={props.onContext}
      />
      <span class="card-foot">
        {picked && props.pickIndex !== undefined ? (
          <span class="pick-badge">{props.pickIndex}</span>
        ) : (
          shortcutBadge(props.index) !== null && <kbd class="cmd-badge">{shortcutBadge(props.index)}</kbd>
        )}
        <span class="card-note">{cardNote(item, facts.text, facts.fileName)}</span>
        {item.is_pinned && (
          <span class="pin-mark" title="Pinned">
            <PinIcon size={11} />
          </span>
        )}
      </span>
      {copied && (
        <span class="copied-flash" aria-hidden="true">
          <CheckIcon size={16} />
        </span>
      )}
      <button type="button" class="sr-only" tabIndex={-1} aria-label="Preview" onClick={props.onPreview} />
    </div>
  );
}

/** The card's head row: the kind glyph, where the copy came from, and when. */
function CardMeta({ item, fileName }: { item: ClipboardItem; fileName: string | null }) {
  const source =
    item.source_app_name && item.source_app_name !== "Quorvane" ? item.source_app_name : kindLabel(item);
  return (
    <span class="card-meta">
      <span class="kind-icon" aria-hidden="true">
        {item.kind === "file_reference" ? (
          <FileTypeMark name={fileName ?? ""} size={13} />
        ) : (
          <KindIcon kind={item.kind} device={item.device_origin} size={12} name={fileName} />
        )}
      </span>
      <span class="card-source" title={source}>
        {source}
      </span>
      <CardTime at={item.last_copied_at} />
    </span>
  );
}

/** When the item was last copied, kept fresh by the page's clock (the card itself renders again only for a new item). */
function CardTime({ at }: { at: string }) {
  const now = useClock();
  return <span class="card-time">{formatRelativeTime(at, now)}</span>;
}

/** Copy, pin and more: the card's own buttons, whose clicks do not select or paste the card. */
function CardButtons(props: {
  item: ClipboardItem;
  copied: boolean;
  onCopy: () => void;
  onPin: () => void;
  onSelect: () => void;
  onContext: (x: number, y: number) => void;
}) {
  const { item, copied } = props;
  const stop = (event: Event) => event.stopPropagation();
  const onMore = (event: MouseEvent) => {
    props.onSelect();
    const box = (event.currentTarget as HTMLElement).getBoundingClientRect();
    props.onContext(box.left, box.bottom + 4);
  };
  return (
    <span class="card-actions" onClick={stop} onDblClick={stop}>
      <button
        type="button"
        class={copied ? "card-action copied" : "card-action"}
        aria-label={copied ? "Copied" : "Copy"}
        title={`Copy (${formatShortcut("Command+C")})`}
        onClick={props.onCopy}
      >
        {copied ? <CheckIcon size={12} /> : <CopyIcon size={12} />}
      </button>
      <button
        type="button"
        class={item.is_pinned ? "card-action on" : "card-action"}
        aria-label={item.is_pinned ? "Unpin" : "Pin"}
        aria-pressed={item.is_pinned}
        title={`${item.is_pinned ? "Unpin" : "Pin"} (${formatShortcut("Command+P")})`}
        onClick={props.onPin}
      >
        <PinIcon size={12} />
      </button>
      <button type="button" class="card-action" aria-label="More actions" title="More" onClick={onMore}>
        <MoreIcon size={12} />
      </button>
    </span>
  );
}

function CardBody({
  item,
  image,
  onImageError,
  shownText,
  fileName,
  link,
  pageTitle,
  codeLike,
}: {
  item: ClipboardItem;
  image: string | null;
  onImageError: () => void;
  shownText: string;
  fileName: string | null;
  link: ReturnType<typeof parseLink>;
  pageTitle: string | null;
  codeLike: boolean;
}) {
  // A secret is masked, a picture of one (its recognised text held a secret) included.
  if (item.is_sensitive) {
    return (
      <span class="card-body secret-body">
        <KeyIcon size={18} />
        <span class="secret-mask">{shownText}</span>
      </span>
    );
  }
  if (item.kind === "image") {
    return image !== null ? (
      <img class="card-media" src={image} alt="" draggable={false} onError={onImageError} />
    ) : (
      <span class="card-media image-fallback" aria-hidden="true" />
    );
  }
  if (item.kind === "file_reference") {
    return (
      <span class="card-media file-stage">
        <FileThumb key={item.plain_text} path={item.plain_text} name={fileName} />
      </span>
    );
  }
  if (item.kind === "color" && item.color_hex) {
    return (
      <span class="card-body swatch-body">
        <span class="swatch-hex">{item.color_hex.toUpperCase()}</span>
      </span>
    );
  }
  if (link !== null) {
    return (
      <span class="card-body link-body">
        <span class="link-host">{pageTitle ?? link.host}</span>
        {link.path !== "" && <span class={pageTitle !== null ? "link-path one" : "link-path"}>{link.path}</span>}
        <span class="link-plate" aria-hidden="true" style={{ "--site-hue": String(siteHue(link.host)) }}>
          <span class="link-monogram">{link.host.charAt(0).toUpperCase()}</span>
          <span class="link-site">{pageTitle !== null ? link.host : siteLabel(link.host)}</span>
          <span class="link-open">↗</span>
        </span>
      </span>
    );
  }
  return codeLike ? (
    <span class="card-body text-body code">{shownText}</span>
  ) : (
    <span class="card-body text-body" data-size={textSize(shownText)}>
      {shownText}
    </span>
  );
}
