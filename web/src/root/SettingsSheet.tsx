import type { ComponentChildren } from "preact";
import { useRef } from "preact/hooks";
import { useFocusTrap } from "../ui/useFocusTrap";

/**
 * The settings panel over the shelf, holding the focus while it is open; a mouse-down on the overlay around it
 * (not on the sheet) closes it.
 */
export function SettingsSheet({ onClose, children }: { onClose: () => void; children: ComponentChildren }) {
  const sheet = useRef<HTMLDivElement>(null);
  useFocusTrap(sheet);
  return (
    <div
      class="settings-overlay"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div class="settings-sheet" role="dialog" aria-modal="true" aria-label="Settings" ref={sheet}>
        {children}
      </div>
    </div>
  );
}
