import { useEffect, useState } from "preact/hooks";
import { CommandClient } from "../api/commands";
import { fileSource } from "../api/events";
import { FileTypeMark } from "./FileTypeMark";

/** File path to the URL of its preview picture; filled as previews arrive, never emptied, failures not kept. */
export const thumbCache = new Map<string, string>();

const PICTURE_NAME = /\.(?:png|jpe?g|gif|webp|heic|tiff?|svg|icns)$/i;

/** The preview picture of a file, or a drawn page with its file-type mark until (or unless) there is one. */
export function FileThumb({ path, name }: { path: string | null; name: string | null }) {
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

  const shownName = name ?? path ?? "";
  if (url !== null) {
    const classes = PICTURE_NAME.test(shownName) ? "card-thumb file-thumb picture" : "card-thumb file-thumb";
    return <img class={classes} src={url} alt="" draggable={false} />;
  }
  return (
    <span class="file-page-fallback" aria-hidden="true">
      <FileTypeMark name={shownName} size={44} />
      <span class="file-lines">
        {["88%", "72%", "80%", "54%"].map((width) => (
          <i key={width} style={{ width }} />
        ))}
      </span>
    </span>
  );
}
