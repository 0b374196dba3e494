import { useEffect, useRef } from "preact/hooks";

export function ClearHistoryDialog({ onCancel, onConfirm }: { onCancel: () => void; onConfirm: () => void }) {
  const keepRef = useRef<HTMLButtonElement>(null);
  useEffect(() => keepRef.current?.focus(), []);
  return (
    <div class="dialog-backdrop">
      <div class="dialog" role="alertdialog" aria-labelledby="clear-title" aria-describedby="clear-text">
        <h2 id="clear-title">Clear unpinned history?</h2>
        <p id="clear-text">Unpinned history will be removed. Pinned items, snippets and collections are retained.</p>
        <div class="actions">
          <button type="button" class="btn secondary" ref={keepRef} onClick={onCancel}>
            Keep history
          </button>
          <button type="button" class="btn danger-outline" onClick={onConfirm}>
            Clear history
          </button>
        </div>
      </div>
    </div>
  );
}
