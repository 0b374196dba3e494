import { formatShortcut } from "../ui/keys";

export function KeyHint({ keys, label }: { keys: string; label: string }) {
  return (
    <span class="hint">
      <kbd>{keys}</kbd>
      {label}
    </span>
  );
}

export function ShelfFooter({ count, picked, preview }: { count: number; picked: number; preview: boolean }) {
  let hints;
  if (preview) {
    hints = (
      <>
        <KeyHint keys={formatShortcut("Command+↵")} label="Paste" />
        <KeyHint keys="esc" label="Back" />
      </>
    );
  } else if (picked > 0) {
    hints = (
      <>
        <span class="hint-strong">{picked} selected</span>
        <KeyHint keys="↵" label="Paste together" />
        <KeyHint keys={formatShortcut("Option+↵")} label="One by one" />
        <KeyHint keys="esc" label="Clear" />
      </>
    );
  } else {
    hints = (
      <>
        <KeyHint keys="↵" label="Paste" />
        <KeyHint keys={formatShortcut("Command+C")} label="Copy" />
        <KeyHint keys="Space" label="Preview" />
        <KeyHint keys={formatShortcut("Command+P")} label="Pin" />
        <KeyHint keys={formatShortcut("Shift+→")} label="Select more" />
      </>
    );
  }
  return (
    <footer class="shelf-foot">
      <div class="hints">{hints}</div>
      <span class="foot-count">
        {count} {count === 1 ? "item" : "items"}
      </span>
    </footer>
  );
}
