import type { ItemKind } from "../api/types";
import { BracesIcon, DropletIcon, ImageIcon, LinkIcon, PhoneIcon, TextIcon } from "../ui/icons";
import { FileTypeMark } from "./FileTypeMark";

export function KindIcon({
  kind,
  device,
  size = 14,
  name,
}: {
  kind: ItemKind;
  device?: string | null;
  size?: number;
  name?: string | null;
}) {
  if (device === "iphone" || device === "ipad") return <PhoneIcon size={size} />;
  switch (kind) {
    case "url":
      return <LinkIcon size={size} />;
    case "image":
      return <ImageIcon size={size} />;
    case "color":
      return <DropletIcon size={size} />;
    case "file_reference":
      return <FileTypeMark name={name ?? ""} size={size} />;
    case "snippet":
      return <BracesIcon size={size} />;
    default:
      return <TextIcon size={size} />;
  }
}
