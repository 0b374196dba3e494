// One clock for every relative time on the page: it ticks every 30 s, and when the window takes the focus (an
// opening of the shelf), while any component listens, so that times shown never go more than a minute stale.

import { useEffect, useState } from "preact/hooks";

const TICK_MS = 30_000;
const listeners = new Set<() => void>();
let timer: ReturnType<typeof setInterval> | null = null;

const tick = () => listeners.forEach((listener) => listener());

function listen(listener: () => void): () => void {
  listeners.add(listener);
  if (timer === null) {
    timer = setInterval(tick, TICK_MS);
    window.addEventListener("focus", tick);
  }
  return () => {
    listeners.delete(listener);
    if (listeners.size > 0 || timer === null) return;
    clearInterval(timer);
    timer = null;
    window.removeEventListener("focus", tick);
  };
}

/** The time now, in milliseconds, renewed at each tick of the page's clock. */
export function useClock(): number {
  const [now, setNow] = useState(Date.now);
  useEffect(() => listen(() => setNow(Date.now())), []);
  return now;
}
