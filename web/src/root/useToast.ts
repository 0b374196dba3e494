import { useEffect, useState } from "preact/hooks";

const TOAST_MS = 2000;

/** The toast's text, cleared 2 s after each change (a new text starts the time again). */
export function useToast(): [string | null, (text: string | null) => void] {
  const [toast, setToast] = useState<string | null>(null);
  useEffect(() => {
    if (toast === null) return;
    const timer = setTimeout(() => setToast(null), TOAST_MS);
    return () => clearTimeout(timer);
  }, [toast]);
  return [toast, setToast];
}
