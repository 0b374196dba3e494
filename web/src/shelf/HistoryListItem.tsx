import { Component, type RefObject } from "preact";
import type { ClipboardItem } from "../api/types";
import { ClipCard } from "../card/ClipCard";

/** What the cards ask of the shelf, by item; read at the moment a card asks, so it is always the shelf's latest. */
export interface CardActions {
  select(id: string): void;
  copy(id: string): Promise<void>;
  paste(id: string): void;
  pin(item: ClipboardItem): void;
  drag(id: string): void;
  togglePick(id: string): void;
  preview(id: string): void;
  context(id: string, x: number, y: number): void;
}

export interface HistoryListItemProps {
  item: ClipboardItem;
  index: number;
  selected: boolean;
  picked: boolean;
  pickIndex?: number;
  actions: RefObject<CardActions>;
}

/**
 * One history card in its list item. It renders again only when one of its properties changes (a new answer
 * brings new items), not whenever the shelf does, as it does at every selection, pick and key. (A class rather
 * than preact/compat's memo, whose hook would inspect every element the page creates.)
 */
export class HistoryListItem extends Component<HistoryListItemProps> {
  shouldComponentUpdate(next: HistoryListItemProps): boolean {
    const now = this.props;
    return (
      next.item !== now.item ||
      next.index !== now.index ||
      next.selected !== now.selected ||
      next.picked !== now.picked ||
      next.pickIndex !== now.pickIndex ||
      next.actions !== now.actions
    );
  }

  render() {
    return <HistoryCard {...this.props} />;
  }
}

function HistoryCard(props: HistoryListItemProps) {
  const { item, index, actions } = props;
  const media = item.kind === "file_reference" || item.kind === "image";
  return (
    <li data-id={item.id} style={{ "--i": String(Math.min(index, 9)) }}>
      <ClipCard
        item={item}
        index={index}
        selected={props.selected}
        picked={props.picked}
        pickIndex={props.pickIndex}
        onSelect={() => actions.current.select(item.id)}
        onCopy={() => actions.current.copy(item.id)}
        onPaste={() => actions.current.paste(item.id)}
        onPin={() => actions.current.pin(item)}
        onNativeDrag={media ? () => actions.current.drag(item.id) : undefined}
        onTogglePick={() => actions.current.togglePick(item.id)}
        onPreview={() => actions.current.preview(item.id)}
        onContext={(x, y) => actions.current.context(item.id, x, y)}
      />
    </li>
  );
}
