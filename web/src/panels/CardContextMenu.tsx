import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import type { ClipboardItem, Collection } from "../api/types";
import { formatShortcut } from "../ui/keys";

export interface CardContextMenuProps {
  x: number;
  y: number;
  item: ClipboardItem;
  collections: Collection[];
  onPaste: () => void;
  onCopy: () => void;
  onPin: () => void;
  onDelete: () => void;
  onPreview: () => void;
  onOcr: () => void;
  onCollect: (collectionId: string) => void;
  onClose: () => void;
}

const EDGE = 8;

/** Where the menu goes: its top left at the anchor, kept 8 px inside every edge of its container. */
export function placeMenu(
  anchor: { x: number; y: number },
  container: { left: number; top: number; width: number; height: number },
  menu: { width: number; height: number },
): { left: number; top: number } {
  const left = Math.max(EDGE, Math.min(anchor.x - container.left, container.width - menu.width - EDGE));
  const top = Math.max(EDGE, Math.min(anchor.y - container.top, container.height - menu.height - EDGE));
  return { left, top };
}

/** The actions of one card, opened by a right click or the card's More button. */
export function CardContextMenu(props: CardContextMenuProps) {
  const { x, y, item, collections } = props;
  const ref = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState<{ left: number; top: number } | null>(null);

  useLayoutEffect(() => {
    const menu = ref.current;
    const container = (menu?.offsetParent as HTMLElement | null) ?? menu?.parentElement;
    if (!menu || !container) return;
    const box = container.getBoundingClientRect();
    // The menu's laid-out size: its box is scaled down while its entry animation plays.
    setPosition(placeMenu({ x, y }, box, { width: menu.offsetWidth, height: menu.offsetHeight }));
  }, [x, y]);
  // A hidden menu takes no focus: its first entry takes it once the menu is placed and shown.
  const placed = position !== null;
  useEffect(() => {
    if (placed) ref.current?.querySelector<HTMLButtonElement>("button")?.focus();
  }, [placed]);

  const choose = (action: () => void) => () => {
    action();
    props.onClose();
  };
  const style = position
    ? { left: `${position.left}px`, top: `${position.top}px` }
    : { left: "0px", top: "0px", visibility: "hidden" };

  return (
    <div class="context-menu" role="menu" ref={ref} style={style} onMouseDown={(event) => event.stopPropagation()}>
      <button type="button" role="menuitem" onClick={choose(props.onPaste)}>
        Paste <kbd>↵</kbd>
      </button>
      <button type="button" role="menuitem" onClick={choose(props.onCopy)}>
        Copy <kbd>{formatShortcut("Command+C")}</kbd>
      </button>
      <button type="button" role="menuitem" onClick={choose(props.onPreview)}>
        {item.kind === "image" ? "Preview" : "Preview and edit"} <kbd>Space</kbd>
      </button>
      <button type="button" role="menuitem" onClick={choose(props.onPin)}>
        {item.is_pinned ? "Unpin" : "Pin"} <kbd>{formatShortcut("Command+P")}</kbd>
      </button>
      {item.ocr_text && (
        <button type="button" role="menuitem" onClick={choose(props.onOcr)}>
          Copy text in image
        </button>
      )}
      {collections.length > 0 && (
        <>
          <hr />
          <div class="menu-collections">
            {collections.map((collection) => (
              <button
                key={collection.id}
                type="button"
                role="menuitem"
                title={`Add to ${collection.name}`}
                onClick={choose(() => props.onCollect(collection.id))}
              >
                <span class="dot" style={{ background: collection.color }} />
                <span class="menu-label">Add to {collection.name}</span>
              </button>
            ))}
          </div>
        </>
      )}
      <hr />
      <button type="button" role="menuitem" class="danger-text" onClick={choose(props.onDelete)}>
        Delete <kbd>{formatShortcut("Command+⌫")}</kbd>
      </button>
    </div>
  );
}
