import { useAnimalFicha } from '@/core/ficha/animalFichaContext';
import { counted, type FemaleRow } from '../services/screenModel';
import { Button, Pill } from './pieces';

interface Props {
  title: string;
  subtitle: string;
  rows: FemaleRow[];
  action?: { label: string; onClick: () => void; disabled?: boolean };
}

export function FemaleStatusList({ title, subtitle, rows, action }: Props) {
  const { openFicha } = useAnimalFicha();
  return (
    <section className="rounded-xl border border-edge bg-surface-card">
      <header className="flex flex-wrap items-start justify-between gap-2 border-b border-edge p-4">
        <div>
          <h3 className="text-base font-semibold text-content">{title}</h3>
          <p className="text-sm text-content-muted">{subtitle}</p>
        </div>
        <div className="flex items-center gap-2">
          <span className="text-sm text-content-muted">{counted(rows.length, 'hembra', 'hembras')}</span>
          {action && (
            <Button onClick={action.onClick} disabled={action.disabled}>
              {action.label}
            </Button>
          )}
        </div>
      </header>
      <ul className="divide-y divide-edge">
        {rows.map(({ animal, detail, badge, tone }) => (
          <li
            key={animal.id}
            data-testid="female-row"
            className="flex items-center justify-between gap-3 px-4 py-2"
          >
            <div className="min-w-0">
              <button
                type="button"
                className="font-medium text-content hover:underline"
                onClick={() => openFicha(animal.id, { code: animal.code })}
              >
                {animal.display_name || animal.code}
              </button>
              <p className="text-xs text-content-muted">
                {animal.code} · {animal.species === 'bufalo' ? 'Bufala' : 'Vacuno'} · {detail}
              </p>
            </div>
            <Pill tone={tone === 'neutral' ? 'muted' : tone}>{badge}</Pill>
          </li>
        ))}
      </ul>
    </section>
  );
}
