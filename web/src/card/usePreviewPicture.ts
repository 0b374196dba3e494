import { useEffect, useState } from "preact/hooks";
import { CommandClient } from "../api/commands";
import { fileSource } from "../api/events";

/** File path to the URL of its preview picture; filled as previews arrive, never emptied, failures not kept. */
export const thumbCache = new Map<string, string>();

/**
 * The URL of the small preview picture that the program makes (once, and caches) for the file at `path`, or null
 * until (or unless) there is one. Asked for once per path while it succeeds.
 */
export function usePreviewPicture(path: string | null): string | null {
  const [url, setUrl] = useState<string | null>(() => (path ? (thumbCache.get(path) ?? null) : null));

  useEffect(() => {
    const cached = path ? thumbCache.get(path) : undefined;
    setUrl(cached ?? null);
    if (!path || cached !== undefined) return;
    let live = true;
    CommandClient.filePreview(path).then(
      (preview) => {
        const source = fileSource(preview);
        if (source === null) return;
        thumbCache.set(path, source);
        if (live) setUrl(source);
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, [path]);
  return url;
}
