// The shelf's filters as the user sets them: the search text, the library tab and the saved or collection entry.

import { useState } from "preact/hooks";
import type { Secondary, TypeTab } from "./filters";

/** `onChoose` runs whenever the user changes a filter (the view then drops its selection). */
export function useShelfFilters(onChoose: () => void) {
  const [query, setQuery] = useState("");
  const [typeTab, setTypeTab] = useState<TypeTab>("all");
  const [secondary, setSecondary] = useState<Secondary>("all");
  const setBoth = (tab: TypeTab, entry: Secondary) => {
    setTypeTab(tab);
    setSecondary(entry);
  };
  const choose = (tab: TypeTab, entry: Secondary) => {
    setBoth(tab, entry);
    onChoose();
  };
  return {
    query,
    typeTab,
    secondary,
    /** The library tab or the saved entry is not "all". */
    narrowed: typeTab !== "all" || secondary !== "all",
    setQuery,
    /** Both the tab and the entry back to "all"; the query stays. */
    clearFilters: () => setBoth("all", "all"),
    showEverything: () => (setQuery(""), setBoth("all", "all")),
    chooseTypeTab: (tab: TypeTab) => choose(tab, "all"),
    /** Choosing the entry that is on turns it off. */
    chooseSecondary: (entry: Secondary) => choose("all", secondary === entry ? "all" : entry),
    /**
     * A new search text: it leaves the Snippets view for all items (the other entries stay). `load` is given the
     * filters before they are rendered.
     */
    search(text: string, load: (filters: { query: string; secondary: Secondary }) => void) {
      const entry = secondary === "snippets" ? "all" : secondary;
      load({ query: text, secondary: entry });
      setSecondary(entry);
      setQuery(text);
      onChoose();
    },
  };
}
export type ShelfFilters = ReturnType<typeof useShelfFilters>;
