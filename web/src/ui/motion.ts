/** The desktop asks for reduced motion (GTK's gtk-enable-animations off reaches the page as this preference). */
export function prefersReducedMotion(): boolean {
  return window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
}
