import { useEffect, useState } from "preact/hooks";
import { currentWindowLabel } from "../api/bridge";
import { CommandClient, errorText } from "../api/commands";
import { listenEvent } from "../api/events";
import { SettingsPanel } from "../settings/SettingsPanel";
import { OnboardingScreen } from "../settings/OnboardingScreen";
import { ShelfView } from "../shelf/ShelfView";
import { ClearHistoryDialog } from "./ClearHistoryDialog";
import { ErrorBanner } from "./ErrorBanner";
import { NotchStage } from "./NotchStage";
import { SettingsSheet } from "./SettingsSheet";
import { useSettingsCopy } from "./useSettingsCopy";
import { useStage } from "./useStage";
import { useToast } from "./useToast";

function plural(count: number, word: string): string {
  return `${count} ${word}${count === 1 ? "" : "s"}`;
}

/** The page's root: routes on the window label, keeps the settings copy and drives the notch stage. */
export function AppRoot() {
  const [label] = useState(currentWindowLabel);
  const [toast, setToast] = useToast();
  const [error, setError] = useState<string | null>(null);
  const [clearDialogOpen, setClearDialogOpen] = useState(false);
  const [sheetOpen, setSheetOpen] = useState(false);
  const copy = useSettingsCopy(label, setError);
  const stage = useStage(label);
  const { settings } = copy;

  // The store can no longer be written: the banner says so until dismissed.
  useEffect(() => listenEvent("store-unavailable", (payload) => setError(payload.message)), []);

  // Every closing of the shelf also closes the sheet.
  useEffect(() => {
    if (!stage.open) setSheetOpen(false);
  }, [stage.open]);

  const clearUnpinned = async () => {
    try {
      const count = await CommandClient.clearUnpinnedHistory();
      setClearDialogOpen(false);
      setToast(`Cleared ${plural(count, "unpinned item")}`);
      copy.reload();
    } catch (failure) {
      setError(errorText(failure));
    }
  };
  const purgeSecrets = async () => {
    try {
      const count = await CommandClient.purgeSecrets();
      setToast(`Removed ${plural(count, "key")}`);
      copy.reload();
    } catch (failure) {
      setError(errorText(failure));
    }
  };

  const errorBanner = error !== null && <ErrorBanner error={error} onDismiss={() => setError(null)} />;
  const clearDialog = clearDialogOpen && (
    <ClearHistoryDialog onCancel={() => setClearDialogOpen(false)} onConfirm={() => void clearUnpinned()} />
  );

  if (!copy.loaded || settings === null) {
    if (label === "main") return null;
    return (
      <main class="app-shell">
        <p class="loading">Loading…</p>
      </main>
    );
  }

  const panel = (onClose?: () => void) => (
    <SettingsPanel
      settings={settings}
      onSave={copy.save}
      onClearUnpinned={() => setClearDialogOpen(true)}
      onPurgeSecrets={() => void purgeSecrets()}
      onClose={onClose}
    />
  );
  if (label === "settings") {
    return (
      <main class="app-shell settings-host">
        {panel()}
        {clearDialog}
        {errorBanner}
        {toast !== null && (
          <div class="toast" role="status">
            {toast}
          </div>
        )}
      </main>
    );
  }

  const gated = !settings.onboarding_complete;
  return (
    <NotchStage
      open={stage.open}
      size={gated ? "gate" : settings.compact_mode ? "compact" : "shelf"}
      geometry={stage.geometry}
      onBackdropClick={gated ? undefined : stage.hide}
      onPointerEnter={stage.onPointerEnter}
      onPointerLeave={stage.onPointerLeave}
    >
      {gated ? (
        <OnboardingScreen
          shortcut={settings.global_shortcut}
          shortcutRegistered={settings.shortcut_registered}
          desktop={settings}
          onContinue={copy.completeOnboarding}
        />
      ) : (
        <ShelfView
          open={stage.open}
          settings={settings}
          onSettings={copy.save}
          onToast={setToast}
          onError={setError}
          onHide={stage.hide}
          onOpenSettings={() => setSheetOpen(true)}
          suspended={sheetOpen}
        />
      )}
      {sheetOpen && !gated && (
        <SettingsSheet onClose={() => setSheetOpen(false)}>
          {panel(() => setSheetOpen(false))}
          {clearDialog}
        </SettingsSheet>
      )}
      {errorBanner}
      {toast !== null && (
        <div class="notch-toast" role="status" key={toast}>
          {toast}
        </div>
      )}
    </NotchStage>
  );
}
