import { formatShortcut } from "../ui/keys";

export function KeyHint({ keys, label }: { keys: string; label: string }) {
  return (
    <span class="hint">
      <kbd>{keys}</kbd>
      {label}
    </span>
  );
}

/** The keys that act in the shelf's present mode, and the count of what it shows. */
export function ShelfFooter(props: { count: number; picked: number; preview: boolean; snippets: boolean }) {
  const { count, picked, preview } = props;
  let hints;
  if (props.snippets && !preview) {
    // Snippet cards are pasted by their number (or a double click); Return, copy and pin act on items only.
    hints = (
      <>
        <KeyHint keys={`${formatShortcut("Command+1")}–9`} label="Paste" />
        <KeyHint keys="esc" label="All items" />
      </>
    );
  } else if (preview) {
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
