import { AlertCircle, CheckCircle2 } from 'lucide-react';
import type { BulkBirthOutcome } from './bulkBirths';

export function BulkBirthResults({ outcomes }: { outcomes: BulkBirthOutcome[] }) {
  const counters: [string, number][] = [
    ['Nacimientos', outcomes.filter((o) => o.ok).length],
    ['Madres nuevas', outcomes.filter((o) => o.motherCreated).length],
    ['Reusadas', outcomes.filter((o) => o.motherReused).length],
    ['Errores', outcomes.filter((o) => o.error).length],
  ];
  return (
    <div className="space-y-3" aria-label="Resultados de la carga">
      <div className="grid grid-cols-4 gap-2">
        {counters.map(([label, value]) => (
          <div
            key={label}
            data-testid={`counter-${label}`}
            className="rounded-lg border border-edge p-2 text-center"
          >
            <p className="text-xl font-bold text-content">{value}</p>
            <p className="text-[11px] text-content-muted">{label}</p>
          </div>
        ))}
      </div>
      <ul className="space-y-1">
        {outcomes.map((outcome) => (
          <li key={outcome.idx} className="flex items-center gap-2 text-sm">
            {outcome.error ? (
              <AlertCircle size={16} className="shrink-0 text-semantic-danger" />
            ) : (
              <CheckCircle2 size={16} className="shrink-0 text-semantic-success" />
            )}
            <span className="font-medium text-content">{outcome.label}</span>
            <span
              className={`ml-auto text-xs ${outcome.error ? 'text-semantic-danger' : 'text-content-muted'}`}
            >
              {outcome.error ??
                (outcome.motherCreated ? 'Nacimiento + ficha de madre' : 'Nacimiento registrado')}
            </span>
          </li>
        ))}
      </ul>
    </div>
  );
}
