import { Archive } from 'lucide-react';
import { HaciendaTrashPanel } from '@/core/hacienda/trash';

export function TrashSection() {
  return (
    <div className="space-y-4">
      <h2 className="flex items-center gap-2 text-xl font-bold text-content">
        <Archive size={20} className="text-semantic-warning" aria-hidden="true" /> Papelera
      </h2>
      <p className="text-sm text-content-dim">
        Las haciendas eliminadas permanecen aquí durante <strong>30 días</strong>. Durante este tiempo puedes
        restaurarlas con todos sus datos intactos, o borrarlas definitivamente si estás seguro.
      </p>
      <div className="rounded-lg border border-edge p-4">
        <HaciendaTrashPanel />
      </div>
      <div className="rounded-lg border border-accent/30 bg-accent/10 p-4 text-sm">
        <p className="mb-2 font-semibold text-content">¿Cómo funciona la papelera?</p>
        <ul className="list-disc space-y-1 pl-5 text-content-dim">
          <li>
            Cuando eliminas una hacienda desde <em>Perfil de Hacienda</em>, no se borra inmediatamente — se
            mueve aquí.
          </li>
          <li>
            Todos sus animales, ventas, tratamientos, lactancias y demás datos permanecen guardados tal cual
            estaban.
          </li>
          <li>Al restaurar, la hacienda vuelve a aparecer en tu lista con todo intacto.</li>
          <li>
            Si haces clic en <em>Borrar ya</em>, la eliminación es inmediata e irreversible.
          </li>
        </ul>
      </div>
    </div>
  );
}
