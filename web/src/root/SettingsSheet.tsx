import type { ComponentChildren } from "preact";

/** The settings panel over the shelf: a mouse-down on the overlay around it (not on the sheet) closes it. */
export function SettingsSheet({ onClose, children }: { onClose: () => void; children: ComponentChildren }) {
  return (
    <div
      class="settings-overlay"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div class="settings-sheet" role="dialog" aria-modal="true" aria-label="Settings">
        {children}
      </div>
    </div>
  );
}
