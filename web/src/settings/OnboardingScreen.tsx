import logoUrl from "../assets/logo.png";
import { formatShortcut } from "../ui/keys";

/** The first-run screen: what the program does, the shortcut that opens it, and Continue. */
export function OnboardingScreen({
  shortcut,
  shortcutRegistered,
  onContinue,
}: {
  shortcut: string;
  shortcutRegistered: boolean;
  onContinue: () => void;
}) {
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
        {!shortcutRegistered && (
          <p class="warn" role="status">
            That shortcut couldn't be registered. Another application may be using it.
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
