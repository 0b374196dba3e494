// The outline icons of the interface, all drawn at a stroke width of 1.5 in the current text colour.

import type { FunctionComponent } from "preact";
import {
  AppWindow,
  Braces,
  Check,
  ClipboardPaste,
  Clock,
  Copy,
  Droplet,
  Ellipsis,
  File,
  Image,
  KeyRound,
  LayoutGrid,
  Link,
  Pin,
  Plus,
  Search,
  Settings,
  ShieldCheck,
  Smartphone,
  Type,
  X,
  type LucideIcon,
} from "lucide-preact";

export interface IconProps {
  size?: number;
  className?: string;
}

export type Icon = FunctionComponent<IconProps>;

export function makeLineIcon(Glyph: LucideIcon): Icon {
  return ({ size = 16, className }) => (
    <Glyph size={size} strokeWidth={1.5} color="currentColor" class={className} aria-hidden="true" />
  );
}

export const SearchIcon = makeLineIcon(Search);
export const SettingsIcon = makeLineIcon(Settings);
export const CloseIcon = makeLineIcon(X);
export const GridIcon = makeLineIcon(LayoutGrid);
export const PinIcon = makeLineIcon(Pin);
export const BracesIcon = makeLineIcon(Braces);
export const PhoneIcon = makeLineIcon(Smartphone);
export const PlusIcon = makeLineIcon(Plus);
export const TextIcon = makeLineIcon(Type);
export const ImageIcon = makeLineIcon(Image);
export const LinkIcon = makeLineIcon(Link);
export const FileIcon = makeLineIcon(File);
export const DropletIcon = makeLineIcon(Droplet);
export const KeyIcon = makeLineIcon(KeyRound);
export const WindowIcon = makeLineIcon(AppWindow);
export const PasteIcon = makeLineIcon(ClipboardPaste);
export const CopyIcon = makeLineIcon(Copy);
export const CheckIcon = makeLineIcon(Check);
export const ClockIcon = makeLineIcon(Clock);
export const ShieldIcon = makeLineIcon(ShieldCheck);
export const MoreIcon = makeLineIcon(Ellipsis);
