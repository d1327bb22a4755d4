import { Pencil, Syringe, Trash2 } from 'lucide-react';
import { EmptyState } from '@/reports/list/EmptyState';
import { planUrgencyLevel, reapplyIntervalText } from '../services/planRules';
import type { PlanTreatment } from '../services/planTypes';
import { UrgencyDot } from './urgencyDot';
import { ScrollTable, TableCheckbox } from '@/ui/tables';
import { LoadFailure } from '@/ui/notices';

interface PlanTableProps {
  rows: PlanTreatment[];
  loading: boolean;
  /** Set when the plan could not be read; it is shown instead of the rows. */
  failure?: unknown;
  onRetry?: () => unknown;
  onToggle: (entry: PlanTreatment) => void;
  onEdit: (entry: PlanTreatment) => void;
  onDelete: (entry: PlanTreatment) => void;
  onNew: () => void;
}

const HEADERS = ['Estado', 'Aplicación', 'Detalle (Lote / Tipo)', 'Medicamento', 'Próxima Fecha', 'Acciones'];

export function PlanTable({
  rows,
  loading,
  failure,
  onRetry = () => {},
  onToggle,
  onEdit,
  onDelete,
  onNew,
}: PlanTableProps) {
  if (loading) return <p className="p-6 text-center text-sm text-content-dim">Cargando tratamientos...</p>;
  if (failure)
    return <LoadFailure title="No se pudo cargar el plan sanitario" failure={failure} onRetry={onRetry} />;
  if (rows.length === 0) {
    return (
      <EmptyState
        icon={Syringe}
        title="Sin eventos sanitarios"
        description="Registra vacunas, desparasitantes o tratamientos para tu hato"
        accentColor="emerald"
        actionLabel="+ Nuevo Evento"
        onAction={onNew}
      />
    );
  }
  const now = new Date();
  return (
    <div className="rounded-xl border border-edge">
      {/* The mark, the date and the lot or animal stay in view while the row scrolls sideways. */}
      <ScrollTable fixed={3}>
        <table className="w-full text-sm text-content">
          <thead className="bg-surface-hover text-left text-xs text-content-dim">
            <tr>
              {HEADERS.map((h) => (
                <th key={h} className="px-3 py-2 font-medium">
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map((entry) => (
              <tr key={entry.id} className="border-t border-edge" data-testid="plan-row">
                <td className="px-3 py-2">
                  <div className="flex items-center gap-2">
                    <UrgencyDot level={planUrgencyLevel(entry, now)} />
                    <TableCheckbox
                      checked={entry.validacion}
                      aria-label={entry.validacion ? 'Marcar como pendiente' : 'Marcar como aplicado'}
                      onChange={() => onToggle(entry)}
                    />
                  </div>
                </td>
                <td className="px-3 py-2">
                  <div>{entry.fecha_aplicacion}</div>
                  <div className="text-xs text-content-dim">{entry.cantidad} Animales</div>
                </td>
                <td className="px-3 py-2">
                  <div>{entry.animal_code ? `#${entry.animal_code}` : entry.lote}</div>
                  {entry.animal_code && entry.lote && (
                    <div className="text-xs text-content-muted">{entry.lote}</div>
                  )}
                  {entry.diagnostico && <div className="text-xs text-content-dim">{entry.diagnostico}</div>}
                  <span className="mt-1 inline-block rounded bg-accent/10 px-2 py-0.5 text-xs text-accent">
                    {entry.tipo}
                  </span>
                </td>
                <td className="px-3 py-2">{entry.medicamento}</td>
                <td className="px-3 py-2">
                  <div>{entry.fecha_proxima}</div>
                  <div className="text-xs text-content-dim">
                    {reapplyIntervalText(entry.dias_reaplicacion)}
                  </div>
                </td>
                <td className="px-3 py-2">
                  <div className="flex gap-2">
                    <button type="button" aria-label="Editar" onClick={() => onEdit(entry)}>
                      <Pencil size={16} />
                    </button>
                    <button
                      type="button"
                      aria-label="Eliminar"
                      className="text-semantic-danger"
                      onClick={() => onDelete(entry)}
                    >
                      <Trash2 size={16} />
                    </button>
                  </div>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </ScrollTable>
    </div>
  );
}
