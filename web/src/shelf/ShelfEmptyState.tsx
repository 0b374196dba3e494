import { BracesIcon } from "../ui/icons";
import { formatShortcut } from "../ui/keys";

export interface ShelfEmptyStateProps {
  snippetsView: boolean;
  query: string;
  /** A query, a library tab or a saved filter narrows the list. */
  filtered: boolean;
  shortcut: string;
  onNewSnippet: () => void;
  onShowEverything: () => void;
}

/** What the grid shows when it has no cards: no snippets yet, nothing matching, or nothing copied yet. */
export function ShelfEmptyState(props: ShelfEmptyStateProps) {
  const { query } = props;
  if (props.snippetsView) {
    return (
      <div class="empty">
        <BracesIcon size={20} />
        <h2>No snippets yet</h2>
        <p>Save text you paste often — an address, a reply, a command.</p>
        <button type="button" class="btn secondary" onClick={props.onNewSnippet}>
          New snippet
        </button>
      </div>
    );
  }
  if (props.filtered) {
    return (
      <div class="empty">
        <h2>{query !== "" ? `Nothing matches “${query}”` : "Nothing here yet"}</h2>
        <p>Search also looks at words inside screenshots.</p>
        <button type="button" class="btn secondary" onClick={props.onShowEverything}>
          Show everything
        </button>
      </div>
    );
  }
  return (
    <div class="empty">
      <h2>Copy something — it lands here</h2>
      <p>
        Text, links, colours, files and screenshots. Open the shelf any time with{" "}
        <kbd class="keycap">{formatShortcut(props.shortcut)}</kbd>
      </p>
    </div>
  );
}
