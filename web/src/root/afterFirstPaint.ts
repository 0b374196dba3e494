/**
 * Runs `callback` once, at the second animation frame from now or after 50 ms, whichever comes first (frames
 * stop while a window is hidden). Returns a function that cancels both.
 */
export function afterFirstPaint(callback: () => void): () => void {
  let done = false;
  let frame = 0;
  const run = () => {
    if (done) return;
    done = true;
    cancel();
    callback();
  };
  frame = requestAnimationFrame(() => {
    frame = requestAnimationFrame(run);
  });
  const timer = setTimeout(run, 50);
  function cancel() {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  }
  return () => {
    done = true;
    cancel();
  };
}
