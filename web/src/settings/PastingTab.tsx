import type { MultiPasteSeparator } from "../api/types";
import { formatShortcut } from "../ui/keys";
import { pasteKeysMissing } from "./desktop";
import { CheckRow, Row, SelectRow, type SettingsTabProps } from "./controls";

const SEPARATORS: [MultiPasteSeparator, string][] = [
  ["newline", "Join with new lines"],
  ["space", "Join with spaces"],
  ["comma", "Join with commas"],
  ["tab", "Join with tabs"],
];

/** Whether Return pastes into the previous window, whether it can here, and how several cards are joined. */
export function PastingTab({ settings, busy, save }: SettingsTabProps) {
  return (
    <>
      <h2>Pasting</h2>
      <CheckRow
        title="Paste into the previous app"
        help={`After you press Return, Quorvane restores the app you were in and synthesizes ${formatShortcut(
          "Command+V",
        )}. ${
          settings.desktop_backend === "wayland"
            ? "Needs the compositor's virtual keyboard."
            : "Needs the X server's XTest extension."
        }`}
        checked={settings.paste_behavior === "copy_and_attempt_paste"}
        disabled={busy}
        onChange={(checked) => save({ paste_behavior: checked ? "copy_and_attempt_paste" : "copy_only" })}
      />
      <Row
        title="Accessibility"
        help={
          settings.accessibility_trusted
            ? "Quorvane is allowed to paste into other apps."
            : `Not available: ${pasteKeysMissing(settings)}. Paste will copy, then ask you to ${
                settings.desktop_backend === "wayland" ? `press ${formatShortcut("Command+V")}` : "switch back"
              }.`
        }
      >
        {settings.accessibility_trusted && <span class="ok">Allowed</span>}
      </Row>
      <SelectRow
        title="When pasting several cards"
        stack
        options={SEPARATORS}
        value={settings.multi_paste_separator as MultiPasteSeparator}
        disabled={busy}
        onChoose={(separator) => save({ multi_paste_separator: separator })}
      />
    </>
  );
}
