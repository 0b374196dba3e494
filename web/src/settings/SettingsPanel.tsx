import { useState } from "preact/hooks";
import { CommandClient, errorText } from "../api/commands";
import type { AppSettings, SettingsPatch } from "../api/types";
import { ClockIcon, PasteIcon, ShieldIcon, WindowIcon, type Icon } from "../ui/icons";
import { hasCommand } from "../ui/keys";
import { useWindowKeys } from "../ui/useWindowKeys";
import { HistoryTab } from "./HistoryTab";
import { OpeningTab } from "./OpeningTab";
import { PastingTab } from "./PastingTab";
import { PrivacyTab } from "./PrivacyTab";
import { useDarknessSlider } from "./useDarknessSlider";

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

const APP_VERSION = "1.0.0";

/** Every user setting on four tabs; each change is saved at once as a one-key patch. */
export function SettingsPanel(props: SettingsPanelProps) {
  const { settings } = props;
  const [tab, setTab] = useState<Tab>("opening");
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const darkness = useDarknessSlider(settings.darkness, props.onSave, setMessage);

  const close = () => {
    if (props.onClose) props.onClose();
    else void CommandClient.closeSettingsWindow().catch(() => {});
  };
  useWindowKeys((event) => {
    if (event.key === "Escape" || (hasCommand(event) && event.key.toLowerCase() === "w")) {
      event.preventDefault();
      close();
    }
  });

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
  const tabProps = { settings, busy, save: (patch: SettingsPatch) => void save(patch) };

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
        {tab === "opening" && <OpeningTab {...tabProps} darkness={darkness} />}
        {tab === "pasting" && <PastingTab {...tabProps} />}
        {tab === "history" && <HistoryTab {...tabProps} onClearUnpinned={props.onClearUnpinned} />}
        {tab === "privacy" && <PrivacyTab {...tabProps} onPurgeSecrets={props.onPurgeSecrets} />}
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
