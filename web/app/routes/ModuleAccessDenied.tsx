import { Lock } from 'lucide-react';

export function ModuleAccessDenied() {
  return (
    <div className="flex h-[60vh] items-center justify-center" data-testid="module-access-denied">
      <div className="max-w-[28rem] text-center">
        <div className="mx-auto mb-4 flex h-16 w-16 items-center justify-center rounded-2xl border border-semantic-warning/30 bg-semantic-warning/10">
          <Lock size={28} className="text-semantic-warning" aria-hidden="true" />
        </div>
        <h2 className="mb-2 text-xl font-bold text-content">No tenés acceso a este módulo</h2>
        <p className="text-sm text-content-dim">
          Tu rol no incluye permiso para ver esta sección. Pedile al dueño de la cuenta que ajuste tus
          permisos si lo necesitás.
        </p>
      </div>
    </div>
  );
}
