import { useEffect, useRef, useState } from "preact/hooks";
import { currentWindowLabel, hasShellBridge } from "../api/bridge";
import { CommandClient, errorText } from "../api/commands";
import { isWindowVisible, listenEvent } from "../api/events";
import type { AppSettings, SettingsPatch, ShelfGeometry } from "../api/types";
import { SettingsPanel } from "../settings/SettingsPanel";
import { OnboardingScreen } from "../settings/OnboardingScreen";
import { ShelfView } from "../shelf/ShelfView";
import { afterFirstPaint } from "./afterFirstPaint";
import { applyAppearance, applyDarkness, applySurface, applyWindowLabel } from "../ui/appearance";
import { ClearHistoryDialog } from "./ClearHistoryDialog";
import { NotchStage, type NotchGeometry } from "./NotchStage";

export const defaultGeometry: NotchGeometry = { notchWidth: 190, topInset: 34, hasNotch: true };

const TOAST_MS = 2000;
const HOVER_CLOSE_MS = 420;

function mapGeometry(geometry: ShelfGeometry): NotchGeometry {
  return { notchWidth: geometry.notch_width, topInset: geometry.top_inset, hasNotch: geometry.has_notch };
}

function plural(count: number, word: string): string {
  return `${count} ${word}${count === 1 ? "" : "s"}`;
}

/** The page's root: routes on the window label, keeps the settings copy and drives the notch stage. */
export function AppRoot() {
  const [label] = useState(currentWindowLabel);
  const [settings, setSettings] = useState<AppSettings | null>(null);
  const [toast, setToast] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [clearDialogOpen, setClearDialogOpen] = useState(false);
  const [open, setOpen] = useState(false);
  const [sheetOpen, setSheetOpen] = useState(false);
  const [loaded, setLoaded] = useState(false);
  const [geometry, setGeometry] = useState(defaultGeometry);
  const hoverOpened = useRef(false);
  const hoverTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const pendingOpen = useRef<(() => void) | null>(null);
  const inShell = hasShellBridge();

  const loadSettings = async () => {
    const next = await CommandClient.getAppSettings();
    setSettings(next);
    applyAppearance(next.appearance);
    applyWindowLabel(label);
    applySurface(next.theme);
    applyDarkness(next.darkness);
    return next;
  };
  const reloadSettings = () => void loadSettings().catch((failure) => setError(errorText(failure)));

  const saveSettings = async (patch: SettingsPatch) => {
    const next = await CommandClient.updateAppSettings(patch);
    setSettings(next);
    applyAppearance(next.appearance);
    applyDarkness(next.darkness);
    return next;
  };

  const openAfterPaint = () => {
    pendingOpen.current?.();
    pendingOpen.current = afterFirstPaint(() => {
      pendingOpen.current = null;
      setOpen(true);
    });
  };
  const hide = () => {
    if (inShell) void CommandClient.hideShelf().catch(() => {});
    else setOpen(false);
  };
  const clearHoverTimer = () => {
    if (hoverTimer.current !== null) clearTimeout(hoverTimer.current);
    hoverTimer.current = null;
  };

  useEffect(() => {
    applyWindowLabel(label);
    loadSettings()
      .catch((failure) => setError(errorText(failure)))
      .finally(() => setLoaded(true));
    if (!inShell) {
      if (label !== "main") return;
      // Development mode in a plain browser: Alt+Shift+V toggles the stage.
      const cancel = afterFirstPaint(() => setOpen(true));
      const onKey = (event: KeyboardEvent) => {
        if (event.altKey && event.shiftKey && event.code === "KeyV") {
          event.preventDefault();
          setOpen((now) => !now);
        }
      };
      window.addEventListener("keydown", onKey);
      return () => {
        cancel();
        window.removeEventListener("keydown", onKey);
      };
    }
    const subscriptions = [
      listenEvent("clipboard-history-changed", reloadSettings),
      listenEvent("settings-changed", reloadSettings),
      listenEvent("shelf-darkness-preview", ({ darkness }) => {
        applyDarkness(darkness);
        setSettings((now) => (now === null ? now : { ...now, darkness }));
      }),
    ];
    if (label === "main") {
      CommandClient.getShelfGeometry().then((next) => setGeometry(mapGeometry(next)), () => {});
      isWindowVisible().then((visible) => visible && openAfterPaint(), () => {});
      subscriptions.push(
        listenEvent("shelf-open", (payload) => {
          setGeometry(mapGeometry(payload.geometry));
          hoverOpened.current = payload.source === "hover";
          setOpen(false);
          openAfterPaint();
        }),
        listenEvent("shelf-close", () => {
          hoverOpened.current = false;
          pendingOpen.current?.();
          pendingOpen.current = null;
          setOpen(false);
        }),
      );
    }
    return () => {
      for (const unsubscribe of subscriptions) unsubscribe();
      pendingOpen.current?.();
    };
  }, []);

  // A shelf that hovering opened is provisional until the user presses a key or a mouse button in it.
  useEffect(() => {
    const engage = () => {
      if (!hoverOpened.current) return;
      hoverOpened.current = false;
      clearHoverTimer();
      if (inShell) void CommandClient.engageShelf().catch(() => {});
    };
    window.addEventListener("keydown", engage, true);
    window.addEventListener("mousedown", engage, true);
    return () => {
      window.removeEventListener("keydown", engage, true);
      window.removeEventListener("mousedown", engage, true);
      clearHoverTimer();
    };
  }, []);

  useEffect(() => {
    if (!open) setSheetOpen(false);
  }, [open]);

  useEffect(() => {
    if (toast === null) return;
    const timer = setTimeout(() => setToast(null), TOAST_MS);
    return () => clearTimeout(timer);
  }, [toast]);

  const clearUnpinned = async () => {
    try {
      const count = await CommandClient.clearUnpinnedHistory();
      setClearDialogOpen(false);
      setToast(`Cleared ${plural(count, "unpinned item")}`);
      reloadSettings();
    } catch (failure) {
      setError(errorText(failure));
    }
  };
  const purgeSecrets = async () => {
    try {
      const count = await CommandClient.purgeSecrets();
      setToast(`Removed ${plural(count, "key")}`);
      reloadSettings();
    } catch (failure) {
      setError(errorText(failure));
    }
  };
  const completeOnboarding = async () => {
    try {
      setSettings(await CommandClient.completeOnboarding());
    } catch {
      // the onboarding screen stays
    }
  };

  const errorBanner = error !== null && (
    <p class="shell-error" role="alert">
      {error}
      <button type="button" aria-label="Dismiss" onClick={() => setError(null)}>
        ×
      </button>
    </p>
  );
  const clearDialog = clearDialogOpen && (
    <ClearHistoryDialog onCancel={() => setClearDialogOpen(false)} onConfirm={() => void clearUnpinned()} />
  );

  if (!loaded || settings === null) {
    if (label === "main") return null;
    return (
      <main class="app-shell">
        <p class="loading">Loading…</p>
      </main>
    );
  }

  if (label === "settings") {
    return (
      <main class="app-shell settings-host">
        <SettingsPanel
          settings={settings}
          onSave={saveSettings}
          onClearUnpinned={() => setClearDialogOpen(true)}
          onPurgeSecrets={() => void purgeSecrets()}
        />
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
  const size = gated ? "gate" : settings.compact_mode ? "compact" : "shelf";
  return (
    <NotchStage
      open={open}
      size={size}
      geometry={geometry}
      onBackdropClick={gated ? undefined : hide}
      onPointerEnter={clearHoverTimer}
      onPointerLeave={() => {
        if (!hoverOpened.current) return;
        clearHoverTimer();
        hoverTimer.current = setTimeout(() => {
          hoverTimer.current = null;
          if (hoverOpened.current) hide();
        }, HOVER_CLOSE_MS);
      }}
    >
      {gated ? (
        <OnboardingScreen
          shortcut={settings.global_shortcut}
          shortcutRegistered={settings.shortcut_registered}
          onContinue={() => void completeOnboarding()}
        />
      ) : (
        <ShelfView
          open={open}
          settings={settings}
          onSettings={saveSettings}
          onToast={setToast}
          onError={setError}
          onHide={hide}
          onOpenSettings={() => setSheetOpen(true)}
          suspended={sheetOpen}
        />
      )}
      {sheetOpen && !gated && (
        <div
          class="settings-overlay"
          onMouseDown={(event) => {
            if (event.target === event.currentTarget) setSheetOpen(false);
          }}
        >
          <div class="settings-sheet" role="dialog" aria-modal="true" aria-label="Settings">
            <SettingsPanel
              settings={settings}
              onSave={saveSettings}
              onClearUnpinned={() => setClearDialogOpen(true)}
              onPurgeSecrets={() => void purgeSecrets()}
              onClose={() => setSheetOpen(false)}
            />
            {clearDialog}
          </div>
        </div>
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
