import { ArrowRight } from 'lucide-react';
import { useAnimalFicha } from '../animalFichaContext';
import {
  useFichaNeighbours,
  type FichaCebaAnimal,
  type FichaCebaTransfer,
  type FichaCebaWeighing,
} from '../fichaNeighbours';
import { formatFichaDate } from '../formatFichaDate';
import { BUTTON, EmptyText, FigureCard, Placeholders } from '../fichaUi';
import { cebaFigures } from '../neighbourRules';
import { useFichaLoad } from '../useFichaLoad';
import { LoadFailure } from '@/ui/notices/LoadFailure';

interface CebaData {
  record: FichaCebaAnimal | null;
  weighings: FichaCebaWeighing[];
  transfers: FichaCebaTransfer[];
}

const NONE: CebaData = { record: null, weighings: [], transfers: [] };

/** The animal's fattening record: its figures, weighings and lot changes. */
export function CebaSection({ animalId }: { animalId: string }) {
  const { ceba } = useFichaNeighbours();
  const { navigateToModule } = useAnimalFicha();
  const { data, failure, reload } = useFichaLoad<CebaData>(async () => {
    const record = ceba ? await ceba.findCebaAnimalByUuid(animalId) : null;
    if (!ceba || !record) return { ...NONE, record };
    const [weighings, transfers] = await Promise.all([
      ceba.loadCebaWeighings(record.id),
      ceba.loadCebaLotTransfers(record.id),
    ]);
    return { record, weighings, transfers };
  }, animalId);
  if (failure != null)
    return (
      <LoadFailure compact title="No se pudo cargar la ceba del animal" failure={failure} onRetry={reload} />
    );
  if (!data) return <Placeholders count={3} />;
  const { record, weighings, transfers } = data;
  if (!record) return <EmptyText title="No está en ceba" />;
  const { days, weight, gain } = cebaFigures(record, weighings);
  const supplier = record.purchase_info?.supplier;

  return (
    <div className="space-y-4">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">Programa de Ceba</h3>
        <button type="button" className={BUTTON} onClick={() => navigateToModule('ceba')}>
          Ver módulo
        </button>
      </div>
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-4" data-testid="ceba-figures">
        <FigureCard label="Peso Entrada" value={`${record.entry_weight ?? '—'} kg`} />
        <FigureCard label="Peso Actual" value={weight === null ? '—' : `${weight} kg`} />
        <FigureCard label="Días en Ceba" value={days ?? '—'} />
        <FigureCard label="GDP" value={gain === null ? '—' : `${gain.toFixed(3)} kg/d`} />
      </div>
      <div className="space-y-1 rounded-xl border border-edge p-3 text-sm">
        <p>Categoría: {record.category || '—'}</p>
        <p>Lote: {record.current_lote || '—'}</p>
        <p>Origen: {record.origin === 'comprado' ? 'Comprado' : 'Nacido en finca'}</p>
        <p>Estado: {record.status}</p>
        {supplier && <p>Proveedor: {supplier}</p>}
      </div>
      <div>
        <h4 className="mb-2 text-sm font-semibold">Pesajes ({weighings.length})</h4>
        <ul className="divide-y divide-edge rounded-xl border border-edge text-sm">
          {weighings.slice(0, 10).map((w) => (
            <li key={w.id} className="flex justify-between px-3 py-2">
              <span>
                {w.weight} kg
                {w.body_condition !== null && w.body_condition !== undefined && (
                  <span className="ml-2 text-content-dim">CC: {w.body_condition}/5</span>
                )}
              </span>
              <span className="text-content-dim">{formatFichaDate(w.date)}</span>
            </li>
          ))}
        </ul>
      </div>
      {transfers.length > 0 && (
        <div>
          <h4 className="mb-2 text-sm font-semibold">Cambios de Lote</h4>
          <ul className="divide-y divide-edge rounded-xl border border-edge text-sm">
            {transfers.map((t) => (
              <li key={t.id} className="flex items-center justify-between gap-2 px-3 py-2">
                <span className="flex items-center gap-2">
                  {t.from_lote || '—'} <ArrowRight size={14} className="text-content-dim" />{' '}
                  {t.to_lote || '—'}
                </span>
                <span className="text-content-dim">{formatFichaDate(t.date)}</span>
              </li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
