export function ModuleLoadingFallback() {
  return (
    <div className="flex h-64 flex-col items-center justify-center gap-3" role="status">
      <div className="h-12 w-12 animate-spin rounded-full border-4 border-accent/20 border-t-accent" />
      <p className="text-sm text-content-muted">Cargando módulo...</p>
    </div>
  );
}
