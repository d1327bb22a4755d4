// The lactations with each animal's weighings of the last 60 days.
import { ChevronDown, ChevronRight, Download, Pencil, Plus, Trash2 } from 'lucide-react';
import {
  calfSizeLabel,
  lactationStatusLabel,
  type LactationPeriod,
  type MilkWeighingRecord,
} from '../services/milkTypes';
import { daysSinceCalving, displayDate, litersText } from '../services/milkScreenModel';
import { AnimalCodeLink, Button } from './pieces';

export type LactationFilter = 'active' | 'all' | 'dry';
export type ListedLactation = LactationPeriod & { animal_code: string; animal_name: string | null };

const FILTERS: { value: LactationFilter; label: string }[] = [
  { value: 'active', label: 'En Lactancia' },
  { value: 'all', label: 'Todas' },
  { value: 'dry', label: 'Secas' },
];

const BADGE: Record<string, string> = {
  active: 'bg-emerald-500/15 text-emerald-500',
  culled: 'bg-red-500/15 text-red-500',
};

export function LactationStatusBadge({ status }: { status: string }) {
  return (
    <span
      className={`rounded-full px-2 py-0.5 text-xs font-medium ${BADGE[status] ?? 'bg-surface-hover text-content-muted'}`}
    >
      {lactationStatusLabel(status)}
    </span>
  );
}

export function LactationsTab({
  lactations,
  filter,
  onFilter,
  expandedAnimal,
  records,
  onToggle,
  onNewLactation,
  onDryOff,
  onEdit,
  onDelete,
  onOpenAnimal,
  onNewWeighing,
  onEditWeighing,
  onDeleteWeighing,
  onExport,
}: {
  lactations: ListedLactation[];
  filter: LactationFilter;
  onFilter: (filter: LactationFilter) => void;
  expandedAnimal: string | null;
  records: MilkWeighingRecord[];
  onToggle: (animalId: string) => void;
  onNewLactation: () => void;
  onDryOff: (lactation: ListedLactation) => void;
  onEdit: (lactation: ListedLactation) => void;
  onDelete: (lactation: ListedLactation) => void;
  onOpenAnimal: (animalId: string, code: string) => void;
  onNewWeighing: (lactation: ListedLactation) => void;
  onEditWeighing: (record: MilkWeighingRecord) => void;
  onDeleteWeighing: (recordId: string) => void;
  onExport: (lactation: ListedLactation) => void;
}) {
  const shown = lactations.filter((l) => filter === 'all' || l.status === filter);
  return (
    <section className="rounded-2xl border border-edge bg-surface-card p-4">
      <div className="mb-3 flex flex-wrap items-center gap-2">
        {FILTERS.map((f) => (
          <button
            key={f.value}
            type="button"
            onClick={() => onFilter(f.value)}
            aria-pressed={filter === f.value}
            className={`rounded-lg px-3 py-1.5 text-sm ${filter === f.value ? 'bg-accent text-white' : 'border border-edge text-content'}`}
          >
            {f.label}
          </button>
        ))}
        <span className="ml-auto">
          <Button primary onClick={onNewLactation}>
            <Plus size={16} /> Nueva Lactación
          </Button>
        </span>
      </div>
      {shown.length === 0 ? (
        <p className="py-8 text-center text-content-muted">No hay lactaciones registradas</p>
      ) : (
        <ul className="divide-y divide-edge">
          {shown.map((l) => {
            const open = expandedAnimal === l.animal_id;
            return (
              <li key={l.id} data-lactation={l.id}>
                <div
                  role="button"
                  tabIndex={0}
                  onClick={() => onToggle(l.animal_id)}
                  onKeyDown={(e) => (e.key === 'Enter' ? onToggle(l.animal_id) : undefined)}
                  className="flex cursor-pointer flex-wrap items-center gap-3 py-2 text-sm"
                >
                  {open ? <ChevronDown size={16} /> : <ChevronRight size={16} />}
                  <AnimalCodeLink
                    code={l.animal_code}
                    onOpen={() => onOpenAnimal(l.animal_id, l.animal_code)}
                  />
                  <span className="text-content">{l.animal_name || '-'}</span>
                  <span className="text-content-muted">
                    {l.status === 'active' ? `DEL ${daysSinceCalving(l.calving_date)}d` : '-'}
                  </span>
                  <span className="text-content-muted">Parto: {displayDate(l.calving_date)}</span>
                  <LactationStatusBadge status={l.status} />
                  <span className="ml-auto flex gap-2" onClick={(e) => e.stopPropagation()}>
                    {l.status === 'active' && <Button onClick={() => onDryOff(l)}>Secar</Button>}
                    <Button onClick={() => onEdit(l)}>
                      <Pencil size={14} /> Editar
                    </Button>
                    <button
                      type="button"
                      title="Eliminar lactación"
                      aria-label="Eliminar lactación"
                      onClick={() => onDelete(l)}
                      className="text-content-muted hover:text-red-500"
                    >
                      <Trash2 size={16} />
                    </button>
                  </span>
                </div>
                {open && (
                  <div className="mb-3 rounded-xl bg-surface-hover p-3">
                    <div className="mb-2 flex items-center gap-2">
                      <h3 className="text-sm font-semibold text-content">Últimos 60 días de producción</h3>
                      <span className="ml-auto flex gap-2">
                        <Button title="Exportar producción" onClick={() => onExport(l)}>
                          <Download size={14} /> Exportar
                        </Button>
                        <Button primary onClick={() => onNewWeighing(l)}>
                          <Plus size={14} /> Nuevo Pesaje
                        </Button>
                      </span>
                    </div>
                    {records.length === 0 ? (
                      <p className="text-sm text-content-muted">No hay registros en los últimos 60 días.</p>
                    ) : (
                      <table className="w-full text-sm">
                        <thead className="text-left text-xs text-content-muted">
                          <tr>
                            <th className="py-1">Fecha</th>
                            <th className="py-1">AM</th>
                            <th className="py-1">PM</th>
                            <th className="py-1">Total</th>
                            <th className="py-1">Becerro</th>
                            <th className="py-1" />
                          </tr>
                        </thead>
                        <tbody>
                          {records.map((r) => (
                            <tr key={r.id} className="border-t border-edge">
                              <td className="py-1">{displayDate(r.date)}</td>
                              <td className="py-1">{litersText(r.am_liters)}</td>
                              <td className="py-1">{litersText(r.pm_liters)}</td>
                              <td className="py-1">{litersText(r.total_liters)}</td>
                              <td className="py-1">{calfSizeLabel(r.calf_size)}</td>
                              <td className="py-1 text-right">
                                <button
                                  type="button"
                                  onClick={() => onEditWeighing(r)}
                                  className="mr-2 text-xs text-accent hover:underline"
                                >
                                  Editar
                                </button>
                                <button
                                  type="button"
                                  title="Eliminar"
                                  aria-label="Eliminar"
                                  onClick={() => onDeleteWeighing(r.id)}
                                  className="text-content-muted hover:text-red-500"
                                >
                                  <Trash2 size={14} />
                                </button>
                              </td>
                            </tr>
                          ))}
                        </tbody>
                      </table>
                    )}
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
