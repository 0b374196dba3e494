import { useEffect } from "preact/hooks";

// What the page writes on its root element for the stylesheet: window, theme, surface and shelf darkness.

const root = () => document.documentElement;

/** `data-theme`: "light" or "dark" as set; any other value follows the system's preference at this moment. */
export function applyAppearance(appearance: string): void {
  let theme = appearance;
  if (theme !== "light" && theme !== "dark") {
    theme = window.matchMedia?.("(prefers-color-scheme: dark)").matches ? "dark" : "light";
  }
  root().dataset.theme = theme;
}

/** The tint of the frosted shelf: darkness in percent, never below 35 %. */
export function darknessValue(darkness: number): string {
  return String(Math.max(0.35, darkness / 100));
}

export function applyDarkness(darkness: number): void {
  root().style.setProperty("--shelf-darkness", darknessValue(darkness));
}

/** `data-surface`: the shelf's `theme` setting, "black" or "frosted". */
export function applySurface(theme: string): void {
  root().dataset.surface = theme;
}

export function applyWindowLabel(label: string): void {
  root().dataset.window = label;
}

/** Keeps `data-surface` and the darkness on the root element in step with the settings while mounted. */
export function useSurface(theme: string, darkness: number): void {
  useEffect(() => {
    applySurface(theme);
    applyDarkness(darkness);
  }, [theme, darkness]);
}
