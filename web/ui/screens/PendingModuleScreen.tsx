import { Construction } from 'lucide-react';

/** What a module's path shows until its screen is part of the application. */
export function PendingModuleScreen({ moduleId, title }: { moduleId: string; title: string }) {
  return (
    <section
      className="glass-card-static p-8 text-center"
      data-testid="pending-module"
      data-module={moduleId}
    >
      <Construction size={32} className="mx-auto mb-3 text-content-muted" aria-hidden="true" />
      <h2 className="mb-1 text-xl font-bold text-content">{title}</h2>
      <p className="text-sm text-content-dim">Este módulo todavía no está disponible en esta versión.</p>
    </section>
  );
}
