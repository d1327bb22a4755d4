import { useFichaNeighbours } from '../fichaNeighbours';
import { formatFichaDate } from '../formatFichaDate';
import { useFichaLoad } from '../useFichaLoad';

/** How far an active pregnancy has gone, estimated from its service date. */
export function GestationNotice({ animalId }: { animalId: string }) {
  const { reproduction } = useFichaNeighbours();
  const { data: pregnancy } = useFichaLoad(
    async () => (reproduction ? reproduction.loadActivePregnancy(animalId) : null),
    animalId,
  );
  if (!pregnancy || !reproduction) return null;
  const months = reproduction.gestationMonthsSince(pregnancy.service_date);
  return (
    <div
      className="rounded-xl border border-semantic-purple/30 bg-semantic-purple/10 p-3 text-sm"
      data-testid="gestation-notice"
    >
      <p className="font-medium text-semantic-purple">
        Gestación: {months} {months === 1 ? 'mes' : 'meses'} (estimado)
      </p>
      <p className="text-content-dim">Servicio estimado: {formatFichaDate(pregnancy.service_date)}</p>
      {pregnancy.expected_calving_date && (
        <p className="text-content-dim">Parto previsto: {formatFichaDate(pregnancy.expected_calving_date)}</p>
      )}
      {pregnancy.sire_label && <p className="text-content-dim">Padre / pajuela: {pregnancy.sire_label}</p>}
    </div>
  );
}
