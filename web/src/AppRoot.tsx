import { useEffect, useState } from "preact/hooks";
import { currentWindowLabel } from "./api/bridge";
import { CommandClient, errorText } from "./api/commands";
import type { AppSettings } from "./api/types";
import logoUrl from "./assets/logo.png";

type Load = { state: "loading" } | { state: "ready"; settings: AppSettings } | { state: "failed"; error: string };

/** The page's root: reads the window label, loads the settings and shows what came back. */
export function AppRoot() {
  const [label] = useState(currentWindowLabel);
  const [load, setLoad] = useState<Load>({ state: "loading" });

  useEffect(() => {
    let live = true;
    CommandClient.getAppSettings().then(
      (settings) => {
        if (!live) return;
        setLoad({ state: "ready", settings });
        document.title = `Quorvane ready: ${label}`;
      },
      (error: unknown) => {
        if (!live) return;
        const text = errorText(error);
        setLoad({ state: "failed", error: text });
        document.title = `Quorvane error: ${text}`;
      },
    );
    return () => {
      live = false;
    };
  }, [label]);

  return (
    <main class="app-shell" data-window={label}>
      <header class="brand">
        <img class="brand-mark" src={logoUrl} alt="" width={48} height={48} />
        <h1>Quorvane — {label}</h1>
      </header>
      {load.state === "loading" && <p class="loading">Loading…</p>}
      {load.state === "failed" && (
        <p class="shell-error" role="alert">
          {load.error}
        </p>
      )}
      {load.state === "ready" && <SettingsSummary settings={load.settings} />}
    </main>
  );
}

function SettingsSummary({ settings }: { settings: AppSettings }) {
  const rows: [string, string][] = [
    ["Items", String(settings.item_count)],
    ["Pinned", String(settings.pinned_count)],
    ["Capture", settings.capture_enabled ? "on" : "off"],
    ["Shortcut", settings.global_shortcut],
    ["Appearance", settings.appearance],
    ["Theme", settings.theme],
    ["Onboarding", settings.onboarding_complete ? "complete" : "pending"],
  ];
  return (
    <dl class="settings-summary">
      {rows.map(([name, value]) => (
        <div key={name}>
          <dt>{name}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}
