export function FullScreenSpinner() {
  return (
    <div
      className="flex min-h-screen items-center justify-center bg-surface-main"
      role="status"
      aria-label="Cargando"
    >
      <div className="h-12 w-12 animate-spin rounded-full border-4 border-transparent border-y-accent" />
    </div>
  );
}
