import { useEffect, useRef, useState } from "preact/hooks";
import { CommandClient } from "../api/commands";
import { fileSource } from "../api/events";

/** File path to the URL of its preview picture; filled as previews arrive, failures not kept. */
export const thumbCache = new Map<string, string>();

export interface PreviewPicture {
  /** The URL of the preview, or null until (or unless) there is one. */
  url: string | null;
  /**
   * For the picture's error event: the program keeps its previews in a bounded folder, so a preview shown long
   * ago may have been deleted since. The path is asked for again (the program makes the preview anew), once.
   */
  failed(): void;
}

/**
 * The small preview picture that the program makes (once, and caches) for the file at `path`. Asked for once per
 * path while it succeeds.
 */
export function usePreviewPicture(path: string | null): PreviewPicture {
  const [url, setUrl] = useState<string | null>(() => (path ? (thumbCache.get(path) ?? null) : null));
  const [asking, setAsking] = useState(0);
  const retried = useRef<string | null>(null);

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
  }, [path, asking]);

  const failed = () => {
    if (path === null || url === null || retried.current === url) return;
    retried.current = url;
    if (thumbCache.get(path) === url) thumbCache.delete(path);
    setUrl(null);
    setAsking((n) => n + 1);
  };
  return { url, failed };
}
