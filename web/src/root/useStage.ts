// The notch stage of the main window: opened and closed by the native side's events (or, in a plain browser,
// by Alt+Shift+V), with the notch's geometry, and the hover rule that closes a provisional hover opening.

import { useEffect, useRef, useState } from "preact/hooks";
import { hasShellBridge } from "../api/bridge";
import { CommandClient } from "../api/commands";
import { isWindowVisible, listenEvent } from "../api/events";
import type { ShelfGeometry } from "../api/types";
import { prefersReducedMotion } from "../ui/motion";
import { afterFirstPaint } from "./afterFirstPaint";
import type { NotchGeometry } from "./NotchStage";

export const defaultGeometry: NotchGeometry = { notchWidth: 190, topInset: 34, hasNotch: true };

const HOVER_CLOSE_MS = 420;

function mapGeometry(geometry: ShelfGeometry): NotchGeometry {
  return { notchWidth: geometry.notch_width, topInset: geometry.top_inset, hasNotch: geometry.has_notch };
}

export interface Stage {
  open: boolean;
  geometry: NotchGeometry;
  hide(): void;
  onPointerEnter(): void;
  onPointerLeave(): void;
}

/** Only window `main` opens; any other label gets a stage that stays closed. */
export function useStage(label: string): Stage {
  const [open, setOpen] = useState(false);
  const isOpen = useRef(open);
  isOpen.current = open;
  const [geometry, setGeometry] = useState(defaultGeometry);
  const hoverOpened = useRef(false);
  const hoverTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const pendingOpen = useRef<(() => void) | null>(null);
  const inShell = hasShellBridge();

  const cancelOpen = () => {
    pendingOpen.current?.();
    pendingOpen.current = null;
  };
  // Closed first, then open after a paint: every opening replays the stage's animation from the closed notch.
  // With reduced motion there is nothing to replay, and a closed stage opens in the frame at hand: the closed frame
  // would only show the empty notch between the window's mapping and the shelf.
  const openStage = () => {
    cancelOpen();
    if (!isOpen.current && prefersReducedMotion()) {
      setOpen(true);
      return;
    }
    setOpen(false);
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
    if (label !== "main") return;
    if (!inShell) return developmentToggle(setOpen);
    CommandClient.getShelfGeometry().then((next) => setGeometry(mapGeometry(next)), () => {});
    isWindowVisible().then((visible) => visible && openStage(), () => {});
    const subscriptions = [
      listenEvent("shelf-open", (payload) => {
        setGeometry(mapGeometry(payload.geometry));
        hoverOpened.current = payload.source === "hover";
        openStage();
      }),
      listenEvent("shelf-close", () => {
        hoverOpened.current = false;
        cancelOpen();
        setOpen(false);
      }),
    ];
    return () => {
      subscriptions.forEach((unsubscribe) => unsubscribe());
      cancelOpen();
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

  return {
    open,
    geometry,
    hide,
    onPointerEnter: clearHoverTimer,
    onPointerLeave() {
      if (!hoverOpened.current) return;
      clearHoverTimer();
      hoverTimer.current = setTimeout(() => {
        hoverTimer.current = null;
        if (hoverOpened.current) hide();
      }, HOVER_CLOSE_MS);
    },
  };
}

/** Development mode in a plain browser: the stage opens after the first paint and Alt+Shift+V toggles it. */
function developmentToggle(setOpen: (change: (open: boolean) => boolean) => void): () => void {
  const cancel = afterFirstPaint(() => setOpen(() => true));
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
