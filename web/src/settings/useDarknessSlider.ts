// The darkness slider: each movement tints the shelf at once and tells the other windows; the value is saved
// once, when the gesture ends.

import { useEffect, useRef, useState } from "preact/hooks";
import { errorText } from "../api/commands";
import { emitEvent } from "../api/events";
import type { SettingsPatch } from "../api/types";
import { darknessValue } from "../ui/appearance";

export const DARKNESS_MIN = 40;
export const DARKNESS_MAX = 100;

export interface DarknessSlider {
  value: number;
  /** The pointer went down on the slider: a gesture starts. */
  grab(): void;
  /** A movement of the slider to `raw`. */
  preview(raw: number): void;
  /** The gesture ended: saves the last previewed value when it differs from where the gesture began. */
  commit(): void;
}

export function useDarknessSlider(
  darkness: number,
  onSave: (patch: SettingsPatch) => Promise<unknown>,
  onError: (text: string) => void,
): DarknessSlider {
  const [value, setValue] = useState(darkness);
  const latestPreview = useRef(darkness);
  const dragging = useRef(false);
  // The darkness held when the current slider gesture began: previews come back to this window as events and
  // are written into the settings copy, so the copy alone cannot tell whether the gesture changed anything.
  const gestureFrom = useRef<number | null>(null);

  // Saves of this slider still waiting for their replies: until the last has come, a reply (the value of an
  // earlier step) is not where the slider stands.
  const saving = useRef(0);
  const stored = useRef(darkness);
  stored.current = darkness;
  const follow = () => {
    if (dragging.current || saving.current > 0) return;
    setValue(stored.current);
    latestPreview.current = stored.current;
  };
  useEffect(follow, [darkness]);

  return {
    value,
    grab: () => void (dragging.current = true),
    preview(raw) {
      const next = Math.min(DARKNESS_MAX, Math.max(DARKNESS_MIN, Math.round(raw)));
      if (gestureFrom.current === null) gestureFrom.current = darkness;
      setValue(next);
      latestPreview.current = next;
      document.documentElement.style.setProperty("--shelf-darkness", darknessValue(next));
      emitEvent("shelf-darkness-preview", { darkness: next });
    },
    commit() {
      dragging.current = false;
      const from = gestureFrom.current;
      gestureFrom.current = null;
      const last = latestPreview.current;
      if (from === null || last === from) return;
      saving.current += 1;
      onSave({ darkness: last })
        .catch((error) => onError(errorText(error)))
        .finally(() => {
          saving.current -= 1;
          follow();
        });
    },
  };
}
