import type { RefObject } from "preact";
import type { ClipboardItem, Snippet } from "../api/types";
import type { CardRange } from "./cardWindow";
import { HistoryListItem, type CardActions } from "./HistoryListItem";
import { SnippetCard } from "./SnippetCard";

export interface ShelfCardsProps {
  /** The cards built: the rows in or near the view; spacers stand in for the others. */
  range: CardRange;
  /** Set in the Snippets view, which shows snippet cards instead of the items. */
  snippets: Snippet[] | null;
  visible: ClipboardItem[];
  currentId: string | null;
  picks: string[];
  actions: RefObject<CardActions>;
  onPasteSnippet: (id: string) => void;
}

const spacer = (rows: number, key: string) =>
  rows > 0 && <li key={key} class="strip-spacer" aria-hidden="true" style={{ gridRow: `span ${rows}` }} />;

/** The grid's list items: a spacer, the built cards, a spacer. */
export function ShelfCards(props: ShelfCardsProps) {
  const { range, snippets } = props;
  const built =
    snippets !== null
      ? snippets.slice(range.start, range.end).map((snippet, at) => {
          const index = range.start + at;
          return (
            <li key={snippet.id} data-id={snippet.id} style={{ "--i": String(Math.min(index, 9)) }}>
              <SnippetCard snippet={snippet} index={index} onPaste={() => props.onPasteSnippet(snippet.id)} />
            </li>
          );
        })
      : props.visible.slice(range.start, range.end).map((item, at) => {
          const pickAt = props.picks.indexOf(item.id);
          // Keyed by place: a new answer updates the cards' elements in place instead of building new ones.
          return (
            <HistoryListItem
              key={range.start + at}
              item={item}
              index={range.start + at}
              selected={item.id === props.currentId}
              picked={pickAt >= 0}
              pickIndex={pickAt >= 0 ? pickAt + 1 : undefined}
              actions={props.actions}
            />
          );
        });
  return <>{[spacer(range.rowsBefore, " before"), ...built, spacer(range.rowsAfter, " after")]}</>;
}
