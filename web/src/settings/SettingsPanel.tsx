import type { ComponentChildren } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { CommandClient, errorText } from "../api/commands";
import { emitEvent } from "../api/events";
import type { AppSettings, SettingsPatch } from "../api/types";
import { darknessValue } from "../ui/appearance";
import { formatBytes } from "../ui/display";
import { ClockIcon, PasteIcon, ShieldIcon, WindowIcon, type Icon } from "../ui/icons";
import { formatShortcut, hasCommand } from "../ui/keys";

export interface SettingsPanelProps {
  settings: AppSettings;
  /** Saves a patch and resolves with the new snapshot; rejects with the error's text. */
  onSave: (patch: SettingsPatch) => Promise<unknown>;
  onClearUnpinned: () => void;
  onPurgeSecrets?: () => void;
  /** Closes the sheet; without it the panel closes the settings window. */
  onClose?: () => void;
}

type Tab = "opening" | "pasting" | "history" | "privacy";

const tabs: { id: Tab; label: string; Icon: Icon }[] = [
  { id: "opening", label: "Opening", Icon: WindowIcon },
  { id: "pasting", label: "Pasting", Icon: PasteIcon },
  { id: "history", label: "History", Icon: ClockIcon },
  { id: "privacy", label: "Privacy", Icon: ShieldIcon },
];

const DARKNESS_MIN = 40;
const DARKNESS_MAX = 100;
const APP_VERSION = "1.0.0";

/** Every user setting on four tabs; each change is saved at once as a one-key patch. */
export function SettingsPanel(props: SettingsPanelProps) {
  const { settings } = props;
  const [tab, setTab] = useState<Tab>("opening");
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [slider, setSlider] = useState(settings.darkness);
  const latestPreview = useRef(settings.darkness);
  const dragging = useRef(false);
  // The darkness held when the current slider gesture began: previews come back to this window as events and
  // are written into the settings copy, so the copy alone cannot tell whether the gesture changed anything.
  const gestureFrom = useRef<number | null>(null);

  const close = () => {
    if (props.onClose) props.onClose();
    else void CommandClient.closeSettingsWindow().catch(() => {});
  };
  const closeRef = useRef(close);
  closeRef.current = close;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape" || (hasCommand(event) && event.key.toLowerCase() === "w")) {
        event.preventDefault();
        closeRef.current();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  useEffect(() => {
    if (dragging.current) return;
    setSlider(settings.darkness);
    latestPreview.current = settings.darkness;
  }, [settings.darkness]);

  const save = async (patch: SettingsPatch) => {
    setBusy(true);
    setMessage(null);
    try {
      await props.onSave(patch);
      setMessage("Saved");
    } catch (error) {
      setMessage(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const previewDarkness = (raw: number) => {
    const value = Math.min(DARKNESS_MAX, Math.max(DARKNESS_MIN, Math.round(raw)));
    if (gestureFrom.current === null) gestureFrom.current = settings.darkness;
    setSlider(value);
    latestPreview.current = value;
    document.documentElement.style.setProperty("--shelf-darkness", darknessValue(value));
    emitEvent("shelf-darkness-preview", { darkness: value });
  };
  const commitDarkness = () => {
    dragging.current = false;
    const from = gestureFrom.current;
    gestureFrom.current = null;
    const value = latestPreview.current;
    if (from === null || value === from) return;
    props.onSave({ darkness: value }).catch((error) => setMessage(errorText(error)));
  };

  const body = {
    opening: (
      <>
        <h2>How Quorvane appears</h2>
        <p class="help">
          Solid black sits flush with the top of the screen. Frosted glass lets the desktop show through. Darkness
          only tints the shelf, never the header row.
        </p>
        <div class="choice-row">
          <Choice
            title="Solid black"
            help="Blends into the notch"
            active={settings.theme === "black"}
            disabled={busy}
            onClick={() => void save({ theme: "black" })}
          />
          <Choice
            title="Smoke"
            help="Slightly see-through"
            active={settings.theme === "frosted"}
            disabled={busy}
            onClick={() => void save({ theme: "frosted" })}
          />
        </div>
        <Row title="Darkness" help={`${slider}%`} stack>
          <input
            type="range"
            min={DARKNESS_MIN}
            max={DARKNESS_MAX}
            step={1}
            value={slider}
            aria-label="Darkness"
            onPointerDown={() => (dragging.current = true)}
            onInput={(event) => previewDarkness(Number((event.currentTarget as HTMLInputElement).value))}
            onChange={(event) => previewDarkness(Number((event.currentTarget as HTMLInputElement).value))}
            onPointerUp={commitDarkness}
            onKeyUp={commitDarkness}
            onBlur={commitDarkness}
          />
        </Row>
        <CheckRow
          title="Compact cards"
          help="A shorter shelf with smaller cards."
          checked={settings.compact_mode}
          disabled={busy}
          onChange={(checked) => void save({ compact_mode: checked })}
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
              void save({ open_delay: Number.isNaN(number) ? 0 : number });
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
          onChange={(checked) => void save({ notch_hover_open: checked })}
        />
        {settings.notch_hover_open && (
          <Row
            title="Notch hover"
            help="How long to rest on the notch before it opens. If it opened this way, moving away closes it again."
          >
            <Segments
              label="Notch hover duration"
              options={[
                [0, "Quick"],
                [1, "1s"],
                [2, "2s"],
                [3, "3s"],
              ]}
              value={settings.notch_hover_seconds}
              disabled={busy}
              onChoose={(seconds) => void save({ notch_hover_seconds: seconds })}
            />
          </Row>
        )}
        <CheckRow
          title="Open at login"
          checked={settings.launch_at_login}
          disabled={busy}
          onChange={(checked) => void save({ launch_at_login: checked })}
        />
        <div class="shortcut-card">
          <span class="label">Open with</span>
          <kbd class="keycap">{formatShortcut(settings.global_shortcut)}</kbd>
          {settings.shortcut_registered ? (
            <span class="help">Registered</span>
          ) : (
            <span class="warn">Shortcut couldn't be registered</span>
          )}
        </div>
      </>
    ),
    pasting: (
      <>
        <h2>Pasting</h2>
        <CheckRow
          title="Paste into the previous app"
          help={`After you press Return, Quorvane restores the app you were in and synthesizes ${formatShortcut(
            "Command+V",
          )}. Needs the X server's XTest extension.`}
          checked={settings.paste_behavior === "copy_and_attempt_paste"}
          disabled={busy}
          onChange={(checked) => void save({ paste_behavior: checked ? "copy_and_attempt_paste" : "copy_only" })}
        />
        <Row
          title="Accessibility"
          help={
            settings.accessibility_trusted
              ? "Quorvane is allowed to paste into other apps."
              : "Not available: the X server lacks XTest. Paste will copy, then ask you to switch back."
          }
        >
          {settings.accessibility_trusted ? (
            <span class="ok">Allowed</span>
          ) : (
            <button
              type="button"
              class="btn secondary"
              onClick={() => void CommandClient.requestAccessibility().catch(() => {})}
            >
              Open desktop settings
            </button>
          )}
        </Row>
        <Row title="When pasting several cards" stack>
          <select
            value={settings.multi_paste_separator}
            disabled={busy}
            aria-label="When pasting several cards"
            onChange={(event) =>
              void save({
                multi_paste_separator: (event.currentTarget as HTMLSelectElement)
                  .value as SettingsPatch["multi_paste_separator"],
              })
            }
          >
            <option value="newline">Join with new lines</option>
            <option value="space">Join with spaces</option>
            <option value="comma">Join with commas</option>
            <option value="tab">Join with tabs</option>
          </select>
        </Row>
      </>
    ),
    history: (
      <>
        <div class="stat-grid">
          <Stat value={String(settings.item_count)} label="clips" />
          <Stat value={String(settings.pinned_count)} label="pinned" />
          <Stat value={String(settings.image_count)} label="images" />
          <Stat value={formatBytes(settings.approx_bytes)} label="on disk" />
        </div>
        <h2>Keep history for</h2>
        <p class="help">Up to your history limit. Pinned clips, snippets and collections always stay.</p>
        <Segments
          label="Keep history for"
          options={[
            [0, "Forever"],
            [30, "30 days"],
            [7, "7 days"],
            [1, "1 day"],
          ]}
          value={settings.retention_days}
          disabled={busy}
          onChoose={(days) => void save({ retention_days: days })}
        />
        <Row title="Keep at most">
          <select
            value={String(settings.history_limit)}
            disabled={busy}
            aria-label="Keep at most"
            onChange={(event) =>
              void save({ history_limit: Number((event.currentTarget as HTMLSelectElement).value) })
            }
          >
            {[100, 200, 500, 1000, 2000].map((limit) => (
              <option key={limit} value={String(limit)}>
                Last {limit} clips
              </option>
            ))}
          </select>
        </Row>
        <CheckRow
          title="Pause saving copies"
          checked={!settings.capture_enabled}
          disabled={busy}
          onChange={(checked) => void save({ capture_enabled: !checked })}
        />
        <Row title="Clear history" help="Pinned clips, snippets and collections stay.">
          <button type="button" class="btn danger-outline" onClick={props.onClearUnpinned}>
            Clear…
          </button>
        </Row>
      </>
    ),
    privacy: (
      <>
        <h2>When you copy a key or password</h2>
        <p class="help">
          Quorvane recognises tokens from common providers, .env files, JWTs and connection strings.
          Password-manager secrets marked concealed are never stored.
        </p>
        <div class="choice-row">
          {(
            [
              ["dont_save", "Don't save", "Skip anything that looks like a key."],
              ["expire_5m", "Delete after 5 min", "Keep it briefly, then drop it."],
              ["keep", "Save them", "Treat keys like any other clip."],
            ] as const
          ).map(([policy, title, help]) => (
            <Choice
              key={policy}
              title={title}
              help={help}
              active={settings.secret_policy === policy}
              disabled={busy}
              onClick={() => void save({ secret_policy: policy })}
            />
          ))}
        </div>
        <Row title={`${settings.secret_count} clips look like keys`}>
          <button
            type="button"
            class="btn danger-outline"
            disabled={!props.onPurgeSecrets || settings.secret_count === 0}
            onClick={props.onPurgeSecrets}
          >
            Delete keys
          </button>
        </Row>
        <CheckRow
          title="Save iPhone and iPad copies"
          help="Universal Clipboard items from your other Apple devices; none arrive on this desktop."
          checked={settings.save_from_iphone}
          disabled={busy}
          onChange={(checked) => void save({ save_from_iphone: checked })}
        />
        <p class="privacy">History stays on this computer. Quorvane does not upload clipboard contents.</p>
      </>
    ),
  }[tab];

  return (
    <section class="settings-window" aria-label="Settings">
      <nav class="settings-tabs" aria-label="Settings sections">
        {tabs.map(({ id, label, Icon }) => (
          <button key={id} type="button" class={id === tab ? "stab active" : "stab"} onClick={() => setTab(id)}>
            <Icon size={18} />
            {label}
          </button>
        ))}
      </nav>
      <div class="settings-body">
        {body}
        {message !== null && (
          <p class="settings-msg" role="status">
            {message}
          </p>
        )}
      </div>
      <footer class="settings-window-foot">
        <label class="inline-toggle">
          <input
            type="checkbox"
            checked={settings.launch_at_login}
            onChange={(event) => void save({ launch_at_login: (event.currentTarget as HTMLInputElement).checked })}
          />
          Open at login
        </label>
        <label class="inline-toggle">
          <input
            type="checkbox"
            checked={settings.auto_update}
            onChange={(event) => void save({ auto_update: (event.currentTarget as HTMLInputElement).checked })}
          />
          Update automatically
        </label>
        <span class="help">v{APP_VERSION}</span>
        <button type="button" class="btn primary settings-done" onClick={close}>
          Done
        </button>
      </footer>
    </section>
  );
}

function Row({
  title,
  help,
  stack = false,
  children,
}: {
  title: string;
  help?: string;
  stack?: boolean;
  children: ComponentChildren;
}) {
  return (
    <div class={stack ? "settings-row stack" : "settings-row"}>
      <div class="row-text">
        <span class="row-title">{title}</span>
        {help !== undefined && <span class="help">{help}</span>}
      </div>
      <div class="row-control">{children}</div>
    </div>
  );
}

function CheckRow({
  title,
  help,
  checked,
  disabled,
  onChange,
}: {
  title: string;
  help?: string;
  checked: boolean;
  disabled: boolean;
  onChange: (checked: boolean) => void;
}) {
  return (
    <label class="settings-row check">
      <span class="row-text">
        <span class="row-title">{title}</span>
        {help !== undefined && <span class="help">{help}</span>}
      </span>
      <input
        type="checkbox"
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange((event.currentTarget as HTMLInputElement).checked)}
      />
    </label>
  );
}

function Choice(props: { title: string; help: string; active: boolean; disabled: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      class={props.active ? "choice active" : "choice"}
      aria-pressed={props.active}
      disabled={props.disabled}
      onClick={props.onClick}
    >
      <span class="choice-title">{props.title}</span>
      <span class="help">{props.help}</span>
    </button>
  );
}

function Segments(props: {
  label: string;
  options: [number, string][];
  value: number;
  disabled: boolean;
  onChoose: (value: number) => void;
}) {
  return (
    <div class="segments" role="group" aria-label={props.label}>
      {props.options.map(([value, text]) => (
        <button
          key={value}
          type="button"
          class={value === props.value ? "seg active" : "seg"}
          aria-pressed={value === props.value}
          disabled={props.disabled}
          onClick={() => props.onChoose(value)}
        >
          {text}
        </button>
      ))}
    </div>
  );
}

function Stat({ value, label }: { value: string; label: string }) {
  return (
    <div class="stat">
      <strong>{value}</strong>
      <span>{label}</span>
    </div>
  );
}
