// The window's copy of the settings: the first load, the reloads on the back end's events, saving a patch,
// and the root-element attributes that follow the copy.

import { useEffect, useState } from "preact/hooks";
import { hasShellBridge } from "../api/bridge";
import { CommandClient, errorText } from "../api/commands";
import { listenEvent } from "../api/events";
import type { AppSettings, SettingsPatch } from "../api/types";
import { applyAppearance, applyDarkness, applySurface, applyWindowLabel } from "../ui/appearance";
import { createLoadGate, HIDDEN_LOAD_INTERVAL_MS } from "../ui/loadGate";

export interface SettingsCopy {
  settings: AppSettings | null;
  /** The first load has finished, well or not. */
  loaded: boolean;
  /** Loads again; a failure goes to the banner. */
  reload(): void;
  /** Saves a patch and keeps the snapshot it returns; rejects with the command's error. */
  save(patch: SettingsPatch): Promise<AppSettings>;
  /** Marks onboarding done; a failure leaves the onboarding screen. */
  completeOnboarding(): void;
}

export function useSettingsCopy(label: string, onError: (text: string) => void): SettingsCopy {
  const [settings, setSettings] = useState<AppSettings | null>(null);
  const [loaded, setLoaded] = useState(false);

  const load = async () => {
    const next = await CommandClient.getAppSettings();
    setSettings(next);
    applyAppearance(next.appearance);
    applyWindowLabel(label);
    applySurface(next.theme);
    applyDarkness(next.darkness);
    return next;
  };
  const reload = () => void load().catch((failure) => onError(errorText(failure)));

  useEffect(() => {
    applyWindowLabel(label);
    load()
      // A page that starts after the store became unavailable missed the event: the banner comes from the copy.
      .then((first) => {
        if (first.store_unavailable) onError(first.store_unavailable);
      })
      .catch((failure) => onError(errorText(failure)))
      .finally(() => setLoaded(true));
    if (!hasShellBridge()) return;
    // Only the counts follow the history: one load at a time, at most one a second, however fast the copies come.
    const countsGate = createLoadGate(
      () => load().catch((failure) => onError(errorText(failure))),
      () => false,
      HIDDEN_LOAD_INTERVAL_MS,
    );
    const subscriptions = [
      listenEvent("clipboard-history-changed", () => countsGate.request("event")),
      countsGate.dispose,
      listenEvent("settings-changed", reload),
      listenEvent("shelf-darkness-preview", ({ darkness }) => {
        applyDarkness(darkness);
        setSettings((now) => (now === null ? now : { ...now, darkness }));
      }),
    ];
    return () => subscriptions.forEach((unsubscribe) => unsubscribe());
  }, []);

  return {
    settings,
    loaded,
    reload,
    async save(patch) {
      const next = await CommandClient.updateAppSettings(patch);
      setSettings(next);
      applyAppearance(next.appearance);
      applyDarkness(next.darkness);
      return next;
    },
    completeOnboarding() {
      CommandClient.completeOnboarding().then(setSettings, () => {});
    },
  };
}
