import { FileTypeMark } from "./FileTypeMark";
import { usePreviewPicture } from "./usePreviewPicture";

export { thumbCache } from "./usePreviewPicture";

const PICTURE_NAME = /\.(?:png|jpe?g|gif|webp|heic|tiff?|svg|icns)$/i;

/** The preview picture of a file, or a drawn page with its file-type mark until (or unless) there is one. */
export function FileThumb({ path, name }: { path: string | null; name: string | null }) {
  const { url, failed } = usePreviewPicture(path);

  const shownName = name ?? path ?? "";
  if (url !== null) {
    const classes = PICTURE_NAME.test(shownName) ? "card-thumb file-thumb picture" : "card-thumb file-thumb";
    return <img class={classes} src={url} alt="" draggable={false} onError={failed} />;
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
