/** A settings section whose panel is not part of the application yet. */
export function PendingPanel({ title }: { title: string }) {
  return (
    <div className="p-6" data-testid="pending-panel">
      <h2 className="mb-2 text-xl font-bold text-content">{title}</h2>
      <p className="text-sm text-content-dim">Esta sección todavía no está disponible en esta versión.</p>
    </div>
  );
}
