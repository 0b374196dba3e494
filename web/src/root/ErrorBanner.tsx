/** The error banner, with its Dismiss button. */
export function ErrorBanner({ error, onDismiss }: { error: string; onDismiss: () => void }) {
  return (
    <p class="shell-error" role="alert">
      {error}
      <button type="button" aria-label="Dismiss" onClick={onDismiss}>
        ×
      </button>
    </p>
  );
}
