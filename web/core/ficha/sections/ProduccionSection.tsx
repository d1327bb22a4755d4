import { Suspense, useState } from 'react';
import { Download } from 'lucide-react';
import { useAnimalFicha } from '../animalFichaContext';
import { useFichaNeighbours, type FichaLactation, type FichaMilkWeighing } from '../fichaNeighbours';
import { formatFichaDate } from '../formatFichaDate';
import { BUTTON, EmptyText, FigureCard, Placeholders, TONE_TEXT } from '../fichaUi';
import { productionFigures, productionWindow } from '../neighbourRules';
import { daysSince } from '../weighings';
import { useFichaLoad } from '../useFichaLoad';
import { LoadFailure } from '@/ui/notices/LoadFailure';

interface MilkData {
  lactations: FichaLactation[];
  weighings: FichaMilkWeighing[];
}

const NONE: MilkData = { lactations: [], weighings: [] };

/** The animal's lactations and its last 30 days of milk, with the per-animal export. */
export function ProduccionSection({
  animalId,
  code,
  name,
}: {
  animalId: string;
  code: string;
  name: string;
}) {
  const { milk } = useFichaNeighbours();
  const { navigateToModule } = useAnimalFicha();
  const [exporting, setExporting] = useState(false);
  const { data, failure, reload } = useFichaLoad<MilkData>(async () => {
    if (!milk) return NONE;
    const lactations = await milk.loadLactations(animalId);
    const { from, to } = productionWindow();
    const weighings = await milk.loadAnimalWeighings(animalId, from, to);
    return { lactations, weighings };
  }, animalId);
  if (failure != null)
    return (
      <LoadFailure
        compact
        title="No se pudo cargar la producción de leche del animal"
        failure={failure}
        onRetry={reload}
      />
    );
  if (!data) return <Placeholders count={3} />;
  const { lactations, weighings } = data;
  if (lactations.length === 0) {
    return <EmptyText title="Sin datos de producción" text="No se han registrado periodos de lactancia." />;
  }
  const active = lactations.find((l) => l.status === 'active') ?? null;
  const del = active ? daysSince(active.calving_date) : null;
  const { average, peak } = productionFigures(weighings);
  const peakLiters = peak?.total_liters ?? 0;
  const Export = milk?.MilkAnimalProductionExportModal;

  return (
    <div className="space-y-4">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">Producción Lechera</h3>
        <div className="flex gap-2">
          {Export && (
            <button
              type="button"
              className={`${BUTTON} flex items-center gap-1`}
              title="Exportar producción"
              onClick={() => setExporting(true)}
            >
              <Download size={14} /> Exportar
            </button>
          )}
          <button type="button" className={BUTTON} onClick={() => navigateToModule('milk_weighing')}>
            Ver módulo
          </button>
        </div>
      </div>
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-4" data-testid="milk-figures">
        <FigureCard
          label="Estado"
          value={active ? 'Lactando' : 'Seca'}
          tone={active ? 'success' : undefined}
        />
        <FigureCard label="DEL" value={del ?? '—'} />
        <FigureCard label="Prom. Diario" value={average > 0 ? `${average.toFixed(1)} L` : '—'} />
        <FigureCard label="Pico" value={peakLiters > 0 ? `${peakLiters} L` : '—'} />
      </div>
      <div>
        <h4 className="mb-2 text-sm font-semibold">Periodos de Lactancia ({lactations.length})</h4>
        <ul className="divide-y divide-edge rounded-xl border border-edge text-sm">
          {lactations.map((l) => (
            <li key={l.id} className="flex items-center justify-between gap-2 px-3 py-2">
              <span>
                Parto: {formatFichaDate(l.calving_date)}
                <span className="ml-2 text-content-dim">
                  {l.species === 'bufalo' ? 'Búfala' : 'Vaca'}
                  {l.dry_off_date && ` · Secado: ${formatFichaDate(l.dry_off_date)}`}
                </span>
              </span>
              <span
                className={`rounded-full bg-content/5 px-2 py-0.5 text-xs ${l.status === 'active' ? TONE_TEXT.success : TONE_TEXT.dim}`}
              >
                {l.status === 'active' ? 'Activa' : l.status === 'dry' ? 'Seca' : l.status}
              </span>
            </li>
          ))}
        </ul>
      </div>
      <div>
        <h4 className="mb-2 text-sm font-semibold">Últimos 30 días ({weighings.length} registros)</h4>
        <ul className="divide-y divide-edge rounded-xl border border-edge text-sm">
          {weighings.slice(0, 15).map((w) => (
            <li key={w.id} className="flex items-center justify-between gap-2 px-3 py-2">
              <span>
                {w.total_liters ?? 0} L
                <span className="ml-2 text-content-dim">
                  AM: {w.am_liters ?? 0} · PM: {w.pm_liters ?? 0}
                </span>
              </span>
              <span className="text-content-dim">{formatFichaDate(w.date)}</span>
            </li>
          ))}
        </ul>
      </div>
      {Export && exporting && (
        <Suspense fallback={null}>
          <Export
            animalId={animalId}
            animalCode={code}
            animalName={name}
            onClose={() => setExporting(false)}
          />
        </Suspense>
      )}
    </div>
  );
}
