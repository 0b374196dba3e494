import type { AppSettings } from "../api/types";
import logoUrl from "../assets/logo.png";
import { formatShortcut } from "../ui/keys";
import { shortcutBinding } from "./desktop";

/**
 * The first-run screen: what the program does, the shortcut that opens it, and Continue. On Wayland a shortcut
 * that the program could not register is the compositor's to bind, so the screen shows the binding to add.
 */
export function OnboardingScreen({
  shortcut,
  shortcutRegistered,
  desktop,
  onContinue,
}: {
  shortcut: string;
  shortcutRegistered: boolean;
  desktop: Pick<AppSettings, "desktop_backend" | "desktop_name">;
  onContinue: () => void;
}) {
  const wayland = desktop.desktop_backend === "wayland";
  const binding = wayland && !shortcutRegistered ? shortcutBinding(desktop, shortcut) : null;
  return (
    <section class="onboarding" aria-labelledby="onboarding-title">
      <div class="gate-copy">
        <p class="brand-mark">
          <img class="brand-logo" src={logoUrl} alt="Quorvane" />
          Quorvane
        </p>
        <p class="tagline">Clipboard History for Linux</p>
        <h1 id="onboarding-title">Everything you copy, one shortcut away.</h1>
        <p class="body">
          Press the shortcut and your history drops down from the top of the screen. Search, pin and paste again in
          seconds. It stays on this computer and is never uploaded.
        </p>
      </div>
      <div class="gate-actions">
        <div class="shortcut-card">
          <span class="label">Open with</span>
          <kbd class="keycap">{formatShortcut(shortcut)}</kbd>
        </div>
        {!shortcutRegistered && !wayland && (
          <p class="warn" role="status">
            That shortcut couldn't be registered. Another application may be using it.
          </p>
        )}
        {binding && (
          <div class="shortcut-binding" role="status">
            <p class="help">{binding.where}</p>
            {binding.line && <code class="binding-line">{binding.line}</code>}
          </div>
        )}
        {shortcutRegistered && wayland && (
          <p class="help" role="status">
            The desktop hands {formatShortcut(shortcut)} to Quorvane: no binding is needed.
          </p>
        )}
        <ul class="bullets">
          <li>Captures text, links, colours, files and screenshots</li>
          <li>Search includes words recognised inside images</li>
          <li>Keys and passwords can be masked or dropped automatically</li>
        </ul>
        <button type="button" class="btn primary" onClick={onContinue}>
          Continue
        </button>
      </div>
    </section>
  );
}
