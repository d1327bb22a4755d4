import { GitBranch, Skull, User, X } from 'lucide-react';
import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import type { AnimalLifecycleSummary } from '@/modules/WeaningModule';
import type { GenealogyNode } from '../services/genealogyService';
import {
  formatAnimalAge,
  formatPedigreeDate,
  pregnancyStatusLabel,
  relationLabel,
  reproductionStatusLabel,
  sexLabelOf,
  weaningStatusLabel,
} from './pedigreeFormat';

export function DetailRow({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex items-center justify-between gap-3 border-b border-edge py-1.5 text-sm last:border-b-0">
      <span className="text-xs text-content-muted">{label}</span>
      <span className="text-right font-medium text-content">{value}</span>
    </div>
  );
}

/** The rows shown for an animal, each only when it has something to say. */
export function detailRows(animal: GenealogyNode, lifecycle: AnimalLifecycleSummary | null | undefined) {
  const rows: [string, string][] = [
    ['Tipo', animal.animal_type ?? ''],
    ['Sexo', sexLabelOf(animal.sex)],
    ['Estado', animal.status ?? ''],
    ['Nacimiento', formatPedigreeDate(animal.birth_date)],
  ];
  if (lifecycle?.birth_date_confidence === 'verified' && animal.birth_date) {
    rows.push(['Edad', formatAnimalAge(animal.birth_date)]);
  }
  if (animal.relation) rows.push(['Relación', relationLabel(animal.relation)]);
  if (typeof animal.depth === 'number' && animal.depth > 0) rows.push(['Generación', String(animal.depth)]);
  if (lifecycle?.weaning_status) rows.push(['Destete', weaningStatusLabel(lifecycle.weaning_status)]);
  if (lifecycle?.reproduction_status)
    rows.push(['Reproduccion', reproductionStatusLabel(lifecycle.reproduction_status)]);
  if (lifecycle?.pregnancy_status) rows.push(['Prenez', pregnancyStatusLabel(lifecycle.pregnancy_status)]);
  if (typeof lifecycle?.open_days === 'number' && lifecycle.open_days >= 0) {
    rows.push(['Dias abiertos', String(lifecycle.open_days)]);
  }
  if (lifecycle?.last_service_date)
    rows.push(['Ultimo servicio', formatPedigreeDate(lifecycle.last_service_date)]);
  if (lifecycle?.next_reproduction_due_date) {
    rows.push(['Proxima revision', formatPedigreeDate(lifecycle.next_reproduction_due_date)]);
  }
  return rows;
}

export function AnimalDetailPanel({
  animal,
  lifecycle,
  onClose,
  onNavigate,
  onRegisterDeath,
}: {
  animal: GenealogyNode;
  lifecycle?: AnimalLifecycleSummary | null;
  onClose: () => void;
  onNavigate: (code: string) => void;
  onRegisterDeath: () => void;
}) {
  const { openFicha } = useAnimalFicha();
  const dead = animal.status === 'muerto';
  return (
    <aside
      aria-label="Detalle del animal"
      className="w-full shrink-0 space-y-3 rounded-xl border border-edge bg-surface-card p-4 lg:w-64"
    >
      <div className="flex items-start gap-3">
        <span
          className={`flex h-10 w-10 shrink-0 items-center justify-center rounded-lg ${
            dead
              ? 'bg-surface-hover text-content-muted'
              : animal.sex === 'macho'
                ? 'bg-sex-male/20 text-sex-male'
                : 'bg-sex-female/20 text-sex-female'
          }`}
        >
          {dead ? <Skull size={20} aria-label="Muerto" /> : <User size={20} />}
        </span>
        <div className="min-w-0 flex-1">
          <button
            type="button"
            className="truncate text-left text-lg font-bold text-accent hover:underline"
            onClick={() => openFicha(animal.id, { code: animal.code })}
          >
            {animal.code}
          </button>
          {animal.display_name && <p className="truncate text-xs text-content-dim">{animal.display_name}</p>}
        </div>
        <button
          type="button"
          aria-label="Cerrar detalle"
          onClick={onClose}
          className="text-content-muted hover:text-content"
        >
          <X size={16} />
        </button>
      </div>
      <div>
        {detailRows(animal, lifecycle).map(([label, value]) => (
          <DetailRow key={label} label={label} value={value} />
        ))}
      </div>
      <button
        type="button"
        onClick={() => onNavigate(animal.code)}
        className="flex w-full items-center justify-center gap-2 rounded-lg bg-accent px-3 py-2 text-sm font-semibold text-white"
      >
        <GitBranch size={16} /> Ver árbol
      </button>
      {animal.status === 'activo' && (
        <button
          type="button"
          onClick={onRegisterDeath}
          className="flex w-full items-center justify-center gap-2 rounded-lg border border-semantic-danger/40 bg-semantic-danger/10 px-3 py-2 text-sm font-semibold text-semantic-danger"
        >
          <Skull size={16} /> Registrar muerte
        </button>
      )}
    </aside>
  );
}
