import type { ClipboardItem, Collection } from "../api/types";
import { CardContextMenu } from "../panels/CardContextMenu";
import { NewClipComposer } from "../panels/NewClipComposer";
import type { ShelfActions } from "./shelfActions";
import type { Composer } from "./useComposer";

export interface MenuState {
  x: number;
  y: number;
  id: string;
}

export interface ShelfOverlaysProps {
  composer: Composer;
  menu: MenuState | null;
  /** The item the menu was opened on, while it is still listed. */
  menuItem: ClipboardItem | null;
  collections: Collection[];
  actions: ShelfActions;
  onDelete: (item: ClipboardItem) => void;
  onPreview: (id: string) => void;
  onCloseMenu: () => void;
}

/** What opens over the shelf: the new-clip composer and a card's context menu. */
export function ShelfOverlays(props: ShelfOverlaysProps) {
  const { composer, menu, menuItem: item, actions } = props;
  return (
    <>
      {composer.mode !== null && (
        <NewClipComposer
          mode={composer.mode}
          title={composer.title}
          body={composer.body}
          onMode={composer.setMode}
          onTitle={composer.setTitle}
          onBody={composer.setBody}
          onCancel={composer.close}
          onSubmit={() => void composer.submit(actions, props.collections.length)}
        />
      )}
      {menu !== null && item !== null && (
        <CardContextMenu
          x={menu.x}
          y={menu.y}
          item={item}
          collections={props.collections}
          onPaste={() => void actions.paste([item.id])}
          onCopy={() => actions.copy(item.id).catch(() => {})}
          onPin={() => void actions.togglePin(item)}
          onDelete={() => props.onDelete(item)}
          onPreview={() => props.onPreview(item.id)}
          onOcr={() => actions.copyOcr(item.id)}
          onCollect={(collectionId) => actions.collect(collectionId, item.id)}
          onClose={props.onCloseMenu}
        />
      )}
    </>
  );
}
