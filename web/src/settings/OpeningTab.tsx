import { formatShortcut } from "../ui/keys";
import { CheckRow, Choice, Row, Segments, type SettingsTabProps } from "./controls";
import { DARKNESS_MAX, DARKNESS_MIN, type DarknessSlider } from "./useDarknessSlider";

const HOVER_DURATIONS: [number, string][] = [
  [0, "Quick"],
  [1, "1s"],
  [2, "2s"],
  [3, "3s"],
];

/** How the shelf looks and opens: surface, darkness, compact cards, delay, notch hover, login, shortcut. */
export function OpeningTab({ settings, busy, save, darkness }: SettingsTabProps & { darkness: DarknessSlider }) {
  const moved = (event: Event) => darkness.preview(Number((event.currentTarget as HTMLInputElement).value));
  return (
    <>
      <h2>How Quorvane appears</h2>
      <p class="help">
        Solid black sits flush with the top of the screen. Frosted glass lets the desktop show through. Darkness only
        tints the shelf, never the header row.
      </p>
      <div class="choice-row">
        <Choice
          title="Solid black"
          help="Blends into the notch"
          active={settings.theme === "black"}
          disabled={busy}
          onClick={() => save({ theme: "black" })}
        />
        <Choice
          title="Smoke"
          help="Slightly see-through"
          active={settings.theme === "frosted"}
          disabled={busy}
          onClick={() => save({ theme: "frosted" })}
        />
      </div>
      <Row title="Darkness" help={`${darkness.value}%`} stack>
        <input
          type="range"
          min={DARKNESS_MIN}
          max={DARKNESS_MAX}
          step={1}
          value={darkness.value}
          aria-label="Darkness"
          onPointerDown={darkness.grab}
          onInput={moved}
          onChange={moved}
          onPointerUp={darkness.commit}
          onKeyUp={darkness.commit}
          onBlur={darkness.commit}
        />
      </Row>
      <CheckRow
        title="Compact cards"
        help="A shorter shelf with smaller cards."
        checked={settings.compact_mode}
        disabled={busy}
        onChange={(checked) => save({ compact_mode: checked })}
      />
      <Row title="Open delay" help="Milliseconds after the shortcut before the shelf appears." stack>
        <input
          type="number"
          min={0}
          max={2000}
          step={50}
          value={settings.open_delay}
          disabled={busy}
          aria-label="Open delay"
          onChange={(event) => {
            const number = Number.parseInt((event.currentTarget as HTMLInputElement).value, 10);
            save({ open_delay: Number.isNaN(number) ? 0 : number });
          }}
        />
      </Row>
      <CheckRow
        title="Open from notch"
        help={`Rest the pointer on the notch to open the shelf; screens here have none. ${formatShortcut(
          "Alt+Shift+V",
        )} still works.`}
        checked={settings.notch_hover_open}
        disabled={busy}
        onChange={(checked) => save({ notch_hover_open: checked })}
      />
      {settings.notch_hover_open && (
        <Row
          title="Notch hover"
          help="How long to rest on the notch before it opens. If it opened this way, moving away closes it again."
        >
          <Segments
            label="Notch hover duration"
            options={HOVER_DURATIONS}
            value={settings.notch_hover_seconds}
            disabled={busy}
            onChoose={(seconds) => save({ notch_hover_seconds: seconds })}
          />
        </Row>
      )}
      <CheckRow
        title="Open at login"
        checked={settings.launch_at_login}
        disabled={busy}
        onChange={(checked) => save({ launch_at_login: checked })}
      />
      <div class="shortcut-card">
        <span class="label">Open with</span>
        <kbd class="keycap">{formatShortcut(settings.global_shortcut)}</kbd>
        {settings.shortcut_registered ? (
          <span class="help">Registered</span>
        ) : settings.desktop_backend === "wayland" ? (
          <span class="help">Bound in the desktop's settings to run quorvane</span>
        ) : (
          <span class="warn">Shortcut couldn't be registered</span>
        )}
      </div>
    </>
  );
}
