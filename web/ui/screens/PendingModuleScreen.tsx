import { Construction } from 'lucide-react';
import { HEADER_TITLES } from '@/app/navigation/headerTitles';
import { NAV_ITEMS } from '@/app/navigation/navItems';

/** What a module's path shows until its screen is part of the application. */
export function PendingModuleScreen({ moduleId }: { moduleId: string }) {
  const item = NAV_ITEMS.find((n) => n.id === moduleId);
  const title = item?.label ?? HEADER_TITLES[moduleId] ?? moduleId;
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
