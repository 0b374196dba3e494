import { useEffect, useRef } from "preact/hooks";

export type ComposerMode = "snippet" | "collection";

export interface NewClipComposerProps {
  mode: ComposerMode;
  title: string;
  body: string;
  onMode: (mode: ComposerMode) => void;
  onTitle: (title: string) => void;
  onBody: (body: string) => void;
  onCancel: () => void;
  onSubmit: () => void;
}

/** The small form that makes a snippet (title and body) or a collection (its name). */
export function NewClipComposer(props: NewClipComposerProps) {
  const { mode } = props;
  const titleRef = useRef<HTMLInputElement>(null);
  // The title takes the focus at the opening and at each change of mode, so typing goes into the form.
  useEffect(() => titleRef.current?.focus(), [mode]);
  const value = (event: Event) => (event.currentTarget as HTMLInputElement | HTMLTextAreaElement).value;
  return (
    <div
      class="new-clip-backdrop"
      onClick={(event) => {
        if (event.target === event.currentTarget) props.onCancel();
      }}
    >
      <form
        class="composer new-clip-popover"
        {...({ role: "dialog" } as object)}
        aria-label="New clip"
        onClick={(event) => event.stopPropagation()}
        onSubmit={(event) => {
          event.preventDefault();
          props.onSubmit();
        }}
      >
        <div class="composer-tabs">
          {(["snippet", "collection"] as const).map((tab) => (
            <button
              key={tab}
              type="button"
              class={tab === mode ? "seg active" : "seg"}
              onClick={() => props.onMode(tab)}
            >
              {tab === "snippet" ? "Snippet" : "Collection"}
            </button>
          ))}
        </div>
        <input
          ref={titleRef}
          type="text"
          placeholder={mode === "snippet" ? "Title" : "Collection name"}
          value={props.title}
          onInput={(event) => props.onTitle(value(event))}
        />
        {mode === "snippet" && (
          <textarea placeholder="Snippet body" value={props.body} onInput={(event) => props.onBody(value(event))} />
        )}
        <div class="actions">
          <button type="button" class="btn ghost" onClick={props.onCancel}>
            Cancel
          </button>
          <button type="submit" class="btn primary">
            Save
          </button>
        </div>
      </form>
    </div>
  );
}
