import type { ComponentChildren } from "preact";
import { useEffect, useState } from "preact/hooks";

export interface NotchGeometry {
  notchWidth: number;
  topInset: number;
  hasNotch: boolean;
}

export type StageSize = "gate" | "compact" | "shelf";

const ENTERING_MS = 900;

/** The CSS lengths of the closed notch shape and of the header row. */
export function notchVariables(geometry: NotchGeometry): Record<string, string> {
  const width = geometry.hasNotch && geometry.notchWidth > 0 ? geometry.notchWidth : 180;
  const height = Math.max(geometry.hasNotch ? geometry.topInset : 24, 24);
  const header = Math.max(height, 34);
  return {
    "--notch-w": `${Math.round(width)}px`,
    "--notch-h": `${Math.round(height)}px`,
    "--header-h": `${Math.round(header)}px`,
  };
}

/** The panel that grows out of the notch when open and folds back into it when closed. */
export function NotchStage(props: {
  children: ComponentChildren;
  open: boolean;
  size: StageSize;
  geometry: NotchGeometry;
  onBackdropClick?: () => void;
  onPointerEnter: () => void;
  onPointerLeave: () => void;
}) {
  const { open } = props;
  // Entering from the first open frame until 900 ms later or until the stage closes.
  const [entered, setEntered] = useState(false);
  useEffect(() => {
    if (!open) {
      setEntered(false);
      return;
    }
    const timer = setTimeout(() => setEntered(true), ENTERING_MS);
    return () => clearTimeout(timer);
  }, [open]);
  const entering = open && !entered;

  return (
    <div
      class="stage"
      data-state={open ? "open" : "closed"}
      data-size={props.size}
      data-entering={entering ? "true" : undefined}
      data-hardware-notch={props.geometry.hasNotch ? "true" : "false"}
      style={notchVariables(props.geometry)}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) props.onBackdropClick?.();
      }}
    >
      <div class="shell" onPointerEnter={props.onPointerEnter} onPointerLeave={props.onPointerLeave}>
        <span class="ear ear-left" aria-hidden="true" />
        <span class="ear ear-right" aria-hidden="true" />
        <span class="notch-halo" aria-hidden="true" />
        <div class="shell-clip">
          <div class="shell-content" aria-hidden={open ? undefined : "true"}>
            {props.children}
          </div>
        </div>
        <span class="shell-rim">
          <span />
        </span>
      </div>
    </div>
  );
}
