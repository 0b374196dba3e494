// JSON shapes of the values that the back-end commands return and accept. Keys are spelled exactly as the
// native side writes them (snake_case); integers arrive as JSON numbers.

export type ItemKind =
  | "text"
  | "url"
  | "image"
  | "color"
  | "rich_text"
  | "file_reference"
  | "snippet"
  | "unsupported";

/**
 * One history item. The listings (`list_history`, `list_pinned`) give it in short form: `plain_text` and `ocr_text`
 * hold only their first 2,048 characters and `rich_text` is null, while `byte_size` is that of the whole item;
 * `get_item` gives it whole.
 */
export interface ClipboardItem {
  id: string;
  content_hash: string;
  kind: ItemKind;
  plain_text: string | null;
  rich_text: string | null;
  image_path: string | null;
  /** Present only for image items whose stored file could be located. */
  image_abs_path?: string;
  source_app_id: string | null;
  source_app_name: string | null;
  created_at: string;
  last_copied_at: string;
  copy_count: number;
  is_pinned: boolean;
  is_sensitive: boolean;
  byte_size: number;
  device_origin: string | null;
  color_hex: string | null;
  link_title: string | null;
  secret_kind: string | null;
  secret_expires_at: string | null;
  ocr_text: string | null;
}

export type PasteBehavior = "copy_and_attempt_paste" | "copy_only";
export type Appearance = "light" | "dark" | "system";
export type ShelfTheme = "black" | "frosted";
export type SecretPolicy = "dont_save" | "expire_5m" | "keep";
export type MultiPasteSeparator = "newline" | "space" | "comma" | "tab";

/** The settings snapshot: stored settings with defaults and ranges applied, plus counts and live states. */
export interface AppSettings {
  capture_enabled: boolean;
  global_shortcut: string;
  history_limit: number;
  retention_days: number;
  paste_behavior: string;
  appearance: string;
  onboarding_complete: boolean;
  item_count: number;
  approx_bytes: number;
  shortcut_registered: boolean;
  theme: string;
  darkness: number;
  compact_mode: boolean;
  open_delay: number;
  secret_policy: string;
  save_from_iphone: boolean;
  launch_at_login: boolean;
  notch_hover_open: boolean;
  notch_hover_seconds: number;
  auto_update: boolean;
  multi_paste_separator: string;
  pinned_count: number;
  image_count: number;
  secret_count: number;
  accessibility_trusted: boolean;
  /** Which desktop backend runs: on "wayland" an unregistered shortcut is the compositor's to bind. */
  desktop_backend: "x11" | "wayland";
  /** The desktop as XDG_CURRENT_DESKTOP names it (entries split by ':'), "" when unknown. */
  desktop_name: string;
  /** Why nothing is saved any more (the store was deleted, replaced or damaged while running); null while it works. */
  store_unavailable: string | null;
}

/** The settings that `update_app_settings` accepts; a key left out (or null) leaves that setting alone. */
export interface SettingsPatch {
  capture_enabled?: boolean | null;
  history_limit?: number | null;
  retention_days?: number | null;
  paste_behavior?: PasteBehavior | null;
  appearance?: Appearance | null;
  theme?: ShelfTheme | null;
  darkness?: number | null;
  compact_mode?: boolean | null;
  open_delay?: number | null;
  secret_policy?: SecretPolicy | null;
  save_from_iphone?: boolean | null;
  launch_at_login?: boolean | null;
  notch_hover_open?: boolean | null;
  notch_hover_seconds?: number | null;
  auto_update?: boolean | null;
  multi_paste_separator?: MultiPasteSeparator | null;
}

export interface Snippet {
  id: string;
  title: string;
  body: string;
  created_at: string;
  updated_at: string;
}

export interface SnippetDraft {
  title: string;
  body: string;
}

export interface Collection {
  id: string;
  name: string;
  color: string;
  created_at: string;
  item_count: number;
}

export interface CollectionDraft {
  name: string;
  /** null: the default colour. */
  color: string | null;
}

/**
 * Why a paste only copied: the X server lacks XTest (accessibility_permission_required), the remembered window is
 * not in front or is a terminal without a clipboard paste key (paste_target_unavailable), posting the keys failed
 * (the next three), or the one-by-one queue was empty. The program's list is kPasteErrorCodes in paste_outcome.h.
 */
export type PasteErrorCode =
  | "accessibility_permission_required"
  | "paste_target_unavailable"
  | "event_source_failed"
  | "key_down_failed"
  | "key_up_failed"
  | "queue_empty";

/** Reply of every paste command once its pasteboard write succeeded. */
export interface PasteOutcome {
  pasted: boolean;
  /** null when pasted, and for a paste that the settings make a copy only. */
  error: PasteErrorCode | null;
}

/** Where the shelf window goes and what the notch looks like on the screen under the pointer. */
export interface ShelfGeometry {
  x: number;
  y: number;
  screen_width: number;
  screen_height: number;
  notch_width: number;
  top_inset: number;
  has_notch: boolean;
}

export interface UpdateCheckResult {
  available: boolean;
  message: string;
  product_url: string;
}
