import type { ComponentChildren, RefObject } from "preact";

/** The scrolling grid of cards, or the empty state in its place. */
export function CardStrip({
  stripRef,
  empty,
  children,
}: {
  stripRef: RefObject<HTMLUListElement | null>;
  empty: ComponentChildren | null;
  children: ComponentChildren;
}) {
  return (
    <section class="strip-section" aria-label="Clipboard history">
      {empty ?? (
        <ul class="card-strip" ref={stripRef} role="listbox" aria-orientation="horizontal">
          {children}
        </ul>
      )}
    </section>
  );
}

/** The number of column tracks the grid lays out; 4 when there is no grid or it reports none. */
export function gridColumnCount(grid: Element | null): number {
  if (grid === null) return 4;
  const template = getComputedStyle(grid).gridTemplateColumns;
  if (!template || template === "none") return 4;
  const tracks = template.trim().split(/\s+(?![^(]*\))/).length;
  return tracks > 0 ? tracks : 4;
}
