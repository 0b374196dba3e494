// The new-clip composer's state: whether it is open and in which mode, and the text typed into it, which stays
// when it closes.

import { useState } from "preact/hooks";
import type { ComposerMode } from "../panels/NewClipComposer";
import type { ShelfActions } from "./shelfActions";

export function useComposer() {
  const [mode, setMode] = useState<ComposerMode | null>(null);
  const [title, setTitle] = useState("");
  const [body, setBody] = useState("");
  return {
    mode,
    title,
    body,
    setMode,
    setTitle,
    setBody,
    close: () => setMode(null),
    /** "New": opens the snippet form, or closes the composer when it is open. */
    toggle: () => setMode((now) => (now === null ? "snippet" : null)),
    /**
     * Saves what the composer holds: a snippet when both fields are filled, a collection when it has a name. The
     * composer closes on success and stays open with its fields when the save fails.
     */
    async submit(actions: ShelfActions, collections: number) {
      const name = title.trim();
      try {
        if (mode === "snippet") {
          const text = body.trim();
          if (name === "" || text === "") return;
          await actions.createSnippet(name, text);
          setBody("");
        } else if (mode === "collection") {
          if (name === "") return;
          await actions.createCollection(name, collections);
        } else return;
        setMode(null);
        setTitle("");
      } catch {
        // not reported
      }
    },
  };
}

export type Composer = ReturnType<typeof useComposer>;
