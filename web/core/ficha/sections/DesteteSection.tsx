import { useFichaNeighbours, type FichaWeaning } from '../fichaNeighbours';
import { formatFichaDate } from '../formatFichaDate';
import { EmptyText, Placeholders, TONE_TEXT } from '../fichaUi';
import { WEANING_LABELS, weaningTone } from '../neighbourRules';
import { useFichaLoad } from '../useFichaLoad';
import { LoadFailure } from '@/ui/notices/LoadFailure';

const NONE = { asCalf: [] as FichaWeaning[], asMother: [] as FichaWeaning[] };

/** The weanings in which the animal is the calf or the mother. */
export function DesteteSection({ animalId }: { animalId: string }) {
  const { weaning } = useFichaNeighbours();
  const { data, failure, reload } = useFichaLoad(
    async () => (weaning ? weaning.loadWeaningEventsForAnimal(animalId) : NONE),
    animalId,
  );
  if (failure != null)
    return (
      <LoadFailure
        compact
        title="No se pudo cargar el destete del animal"
        failure={failure}
        onRetry={reload}
      />
    );
  if (!data) return <Placeholders count={2} />;
  const { asCalf, asMother } = data;
  if (asCalf.length === 0 && asMother.length === 0) return <EmptyText title="Sin datos de destete" />;
  return (
    <div className="space-y-4">
      {asCalf.length > 0 && (
        <div>
          <h4 className="mb-2 text-sm font-semibold">Como Cría</h4>
          <div className="space-y-2">
            {asCalf.map((w) => (
              <WeaningCard key={w.id} title={`Madre: ${w.mother_label || '—'}`} weaning={w} />
            ))}
          </div>
        </div>
      )}
      {asMother.length > 0 && (
        <div>
          <h4 className="mb-2 text-sm font-semibold">Crías Destetadas ({asMother.length})</h4>
          <div className="space-y-2">
            {asMother.map((w) => (
              <WeaningCard key={w.id} title={`Cría: ${w.child_code}`} weaning={w} />
            ))}
          </div>
        </div>
      )}
    </div>
  );
}

function WeaningCard({ title, weaning: w }: { title: string; weaning: FichaWeaning }) {
  return (
    <div className="rounded-xl border border-edge p-3 text-sm" data-testid="weaning-card">
      <div className="flex items-center justify-between gap-2">
        <span className="break-words font-medium">{title}</span>
        <span
          className={`shrink-0 rounded-full bg-content/5 px-2 py-0.5 text-xs ${TONE_TEXT[weaningTone(w.status)]}`}
        >
          {WEANING_LABELS[w.status] ?? w.status}
        </span>
      </div>
      <p className="text-content-dim">
        Nacimiento: {formatFichaDate(w.birth_date)} · Esperado: {formatFichaDate(w.expected_weaning_date)}
        {w.actual_weaning_date && ` · Real: ${formatFichaDate(w.actual_weaning_date)}`}
      </p>
      {w.notes && <p className="break-words italic text-content-dim">{w.notes}</p>}
    </div>
  );
}
