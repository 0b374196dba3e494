import type { Snippet } from "../api/types";
import { shortcutBadge } from "../card/ClipCard";
import { BracesIcon } from "../ui/icons";

export function SnippetCard({ snippet, index, onPaste }: { snippet: Snippet; index: number; onPaste: () => void }) {
  const badge = shortcutBadge(index);
  return (
    <button
      type="button"
      class="clip-card kind-snippet"
      data-tone="snippet"
      title="Double-click to paste"
      onDblClick={onPaste}
    >
      <span class="card-meta">
        <span class="kind-icon">
          <BracesIcon size={12} />
        </span>
        <span class="card-source">Snippet</span>
      </span>
      <span class="card-body">
        <strong class="card-title">{snippet.title}</strong>
        <span class="card-text">{snippet.body}</span>
      </span>
      <span class="card-foot">{badge !== null && <kbd class="cmd-badge">{badge}</kbd>}</span>
    </button>
  );
}
