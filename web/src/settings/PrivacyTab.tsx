import type { SecretPolicy } from "../api/types";
import { CheckRow, Choice, Row, type SettingsTabProps } from "./controls";

const POLICIES: [SecretPolicy, string, string][] = [
  ["dont_save", "Don't save", "Skip anything that looks like a key."],
  ["expire_5m", "Delete after 5 min", "Keep it briefly, then drop it."],
  ["keep", "Save them", "Treat keys like any other clip."],
];

/** What happens to copied keys and passwords, deleting them, and copies from other devices. */
export function PrivacyTab({ settings, busy, save, onPurgeSecrets }: SettingsTabProps & { onPurgeSecrets?: () => void }) {
  return (
    <>
      <h2>When you copy a key or password</h2>
      <p class="help">
        Quorvane recognises tokens from common providers, .env files, JWTs and connection strings. Password-manager
        secrets marked concealed are never stored.
      </p>
      <div class="choice-row">
        {POLICIES.map(([policy, title, help]) => (
          <Choice
            key={policy}
            title={title}
            help={help}
            active={settings.secret_policy === policy}
            disabled={busy}
            onClick={() => save({ secret_policy: policy })}
          />
        ))}
      </div>
      <Row title={`${settings.secret_count} clips look like keys`}>
        <button
          type="button"
          class="btn danger-outline"
          disabled={!onPurgeSecrets || settings.secret_count === 0}
          onClick={onPurgeSecrets}
        >
          Delete keys
        </button>
      </Row>
      <CheckRow
        title="Save iPhone and iPad copies"
        help="Universal Clipboard items from your other Apple devices; none arrive on this desktop."
        checked={settings.save_from_iphone}
        disabled={busy}
        onChange={(checked) => save({ save_from_iphone: checked })}
      />
      <p class="privacy">History stays on this computer. Quorvane does not upload clipboard contents.</p>
    </>
  );
}
