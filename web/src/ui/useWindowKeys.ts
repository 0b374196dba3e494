import { useEffect, useRef } from "preact/hooks";

/**
 * Hears every key press on the window while the component is mounted; the handler of the latest render is the
 * one called, so it sees that render's state.
 */
export function useWindowKeys(handler: (event: KeyboardEvent) => void): void {
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    const listener = (event: KeyboardEvent) => latest.current(event);
    window.addEventListener("keydown", listener);
    return () => window.removeEventListener("keydown", listener);
  }, []);
}
