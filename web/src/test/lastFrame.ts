import { afterAll, vi } from "vitest";

// Preact runs a render's effects after the next animation frame, with a 100 ms timer as the fallback, and that
// timer calls cancelAnimationFrame. When a file's last test leaves such effects pending on a slow machine, the
// timer fires after jsdom is gone and the run fails with "cancelAnimationFrame is not defined". Waiting for one
// frame at the end of each file lets the pending effects run while the document still exists.
afterAll(async () => {
  vi.useRealTimers();
  if (typeof requestAnimationFrame !== "function") return;
  await new Promise<void>((done) => requestAnimationFrame(() => setTimeout(done, 0)));
});
