import type { ComponentChildren, RefObject } from "preact";
import type { ClipboardItem } from "../api/types";
import { PreviewPanel } from "../panels/PreviewPanel";
import { CardStrip } from "./CardStrip";
import type { ShelfActions } from "./shelfActions";
import { ShelfFooter } from "./ShelfFooter";

export interface ShelfMainProps {
  /** The item previewed, shown in place of the grid. */
  previewItem: ClipboardItem | null;
  actions: ShelfActions;
  onClosePreview: () => void;
  stripRef: RefObject<HTMLUListElement | null>;
  empty: ComponentChildren | null;
  /** The grid's list items. */
  children: ComponentChildren;
  count: number;
  picked: number;
  /** The grid shows the snippets. */
  snippets: boolean;
}

/** The shelf's right side: the preview or the card grid, above the footer. */
export function ShelfMain(props: ShelfMainProps) {
  const { previewItem: item, actions } = props;
  return (
    <div class="shelf-main">
      {item !== null ? (
        <PreviewPanel
          item={item}
          onClose={props.onClosePreview}
          onSave={(text) => actions.saveText(item.id, text)}
          onPaste={() => void actions.paste([item.id])}
          onCopy={() => actions.copy(item.id).catch(() => {})}
          onCopyOcr={() => actions.copyOcr(item.id)}
        />
      ) : (
        <CardStrip stripRef={props.stripRef} empty={props.empty}>
          {props.children}
        </CardStrip>
      )}
      <ShelfFooter count={props.count} picked={props.picked} preview={item !== null} snippets={props.snippets} />
    </div>
  );
}
