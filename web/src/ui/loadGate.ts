// One load at a time for a list that events keep changing: whatever asks for a load while one runs gets one more
// load after it, however many ask, and while the shelf is hidden events load at most once per interval.

/** While hidden, the least time from the start of one load to the start of the next that an event asks for. */
export const HIDDEN_LOAD_INTERVAL_MS = 1000;

/** "now" loads at once (a change of the user's own, the shelf's opening); "event" follows the interval while hidden. */
export type LoadReason = "now" | "event";

export interface LoadGate {
  request(reason: LoadReason): void;
  /** Drops a waiting load; a running one finishes. */
  dispose(): void;
}

/** `load` settles when its answer has been applied; `shown` tells whether the shelf is open now. */
export function createLoadGate(load: () => Promise<unknown>, shown: () => boolean, hiddenIntervalMs: number): LoadGate {
  let running = false;
  let queued: LoadReason | null = null;
  let lastStart = -Infinity;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let disposed = false;

  const clearTimer = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  const request = (reason: LoadReason) => {
    if (disposed) return;
    if (running) {
      if (queued !== "now") queued = reason;
      return;
    }
    if (reason === "event" && !shown()) {
      const wait = lastStart + hiddenIntervalMs - Date.now();
      if (wait > 0) {
        timer ??= setTimeout(() => {
          timer = null;
          request("event");
        }, wait);
        return;
      }
    }
    clearTimer();
    running = true;
    lastStart = Date.now();
    void load()
      .catch(() => {})
      .finally(() => {
        running = false;
        const next = queued;
        queued = null;
        if (next !== null) request(next);
      });
  };
  return {
    request,
    dispose: () => {
      disposed = true;
      clearTimer();
    },
  };
}
