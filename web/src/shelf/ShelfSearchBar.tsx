import type { RefObject } from "preact";
import { CloseIcon, SearchIcon } from "../ui/icons";
import { formatShortcut } from "../ui/keys";

export function ShelfSearchBar({
  query,
  onQueryChange,
  inputRef,
}: {
  query: string;
  onQueryChange: (query: string) => void;
  inputRef: RefObject<HTMLInputElement | null>;
}) {
  return (
    <header class="shelf-top">
      <div class="wing wing-left">
        <label class="shelf-search">
          <SearchIcon size={13} className="search-glyph" />
          <span class="sr-only">Search clipboard history</span>
          <input
            ref={inputRef}
            type="text"
            placeholder="Search history"
            spellcheck={false}
            autocomplete="off"
            value={query}
            onInput={(event) => onQueryChange((event.currentTarget as HTMLInputElement).value)}
          />
          {query !== "" ? (
            <button
              type="button"
              class="search-clear"
              aria-label="Clear search"
              onClick={() => {
                onQueryChange("");
                inputRef.current?.focus();
              }}
            >
              <CloseIcon size={11} />
            </button>
          ) : (
            <kbd class="search-kbd">{formatShortcut("Command+K")}</kbd>
          )}
        </label>
      </div>
      <div class="notch-gap" />
      <div class="wing wing-right" />
    </header>
  );
}
