import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import type { PalpationLogEntry } from '../services/palpationService';
import { counted, displayDate, type AnimalLabel } from '../services/screenModel';
import { Pill } from './pieces';

export function PalpationLogPanel({
  entries,
  labels,
}: {
  entries: PalpationLogEntry[];
  labels: Map<string, AnimalLabel>;
}) {
  const { openFicha } = useAnimalFicha();
  return (
    <section className="rounded-xl border border-edge bg-surface-card">
      <header className="flex items-start justify-between gap-2 border-b border-edge p-4">
        <div>
          <h3 className="text-base font-semibold text-content">Bitácora de palpaciones</h3>
          <p className="text-sm text-content-muted">
            Registro de campo de cada palpación cargada: preñada (con meses de gestación) o vacía.
          </p>
        </div>
        <span className="text-sm text-content-muted">{counted(entries.length, 'registro', 'registros')}</span>
      </header>
      <ul className="divide-y divide-edge">
        {entries.map((entry) => {
          const label = labels.get(entry.animal_id);
          const text = label
            ? label.name
              ? `${label.name} · ${label.code}`
              : (label.code ?? entry.animal_id)
            : entry.animal_id;
          const months =
            entry.gestation_months !== null ? ` · ${counted(entry.gestation_months, 'mes', 'meses')}` : '';
          return (
            <li key={entry.id} className="flex items-center justify-between gap-3 px-4 py-2">
              <div>
                <button
                  type="button"
                  className="font-medium text-content hover:underline"
                  onClick={() => openFicha(entry.animal_id, label?.code ? { code: label.code } : undefined)}
                >
                  {text}
                </button>
                <p className="text-xs text-content-muted">
                  {displayDate(entry.palpation_date)}
                  {entry.notes ? ` · ${entry.notes}` : ''}
                </p>
              </div>
              {entry.result === 'prenada' ? (
                <Pill tone="prenada">Preñada{months}</Pill>
              ) : (
                <Pill tone="vacia">Vacía</Pill>
              )}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
