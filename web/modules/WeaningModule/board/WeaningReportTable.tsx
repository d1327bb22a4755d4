import { todayDisplayDate } from '@/reports/template/reportDates';
import { WEANING_STATUS_LABELS, type WeaningBoardEntry, type WeaningStatus } from '../services/weaningTypes';
import { displayChildCode, displayDate, dueLabel, weaningOriginLabel } from './weaningBoardView';
import { ScrollTable } from '@/ui/tables';

const BADGE: Record<WeaningStatus, string> = {
  pending: 'bg-semantic-success/15 text-semantic-success',
  due: 'bg-accent/15 text-accent',
  overdue: 'bg-semantic-danger/15 text-semantic-danger',
  completed: 'bg-surface-hover text-content-muted',
  cancelled: 'bg-surface-hover text-content-muted',
  ineligible: 'bg-surface-hover text-content-muted',
};
const HEADERS = [
  'Cria',
  'Madre',
  'Especie',
  'Sexo',
  'Nacimiento',
  'Dias desde nacimiento',
  'Destete esperado',
  'Plazo',
  'Estado',
  'Accion',
];

interface Props {
  entries: WeaningBoardEntry[];
  dateFrom: string;
  dateTo: string;
  windowField: string;
  logoUrl: string;
  onOpenAnimal: (animalId: string, code: string) => void;
  onRegister: (eventId: string) => void;
}

export function WeaningReportTable({
  entries,
  dateFrom,
  dateTo,
  windowField,
  logoUrl,
  onOpenAnimal,
  onRegister,
}: Props) {
  return (
    <section className="overflow-hidden rounded-2xl border border-edge bg-surface-card">
      <header className="flex flex-wrap items-center gap-3 border-b border-edge p-4">
        <img src={logoUrl} alt="Logo Hacienda" className="h-10 w-10 rounded object-contain" />
        <div className="flex-1">
          <h2 className="text-lg font-bold text-content">Reporte de Destetes</h2>
          <p className="text-xs text-content-muted">
            Ventana: {displayDate(dateFrom)} a {displayDate(dateTo)} | Umbral +/- {windowField} dias
          </p>
        </div>
        <p className="text-xs text-content-muted">Generado: {todayDisplayDate()}</p>
      </header>
      <div>
        {/* The row number and the calf stay in view while the row scrolls sideways. */}
        <ScrollTable fixed={2}>
          <table className="w-full text-sm">
            <thead className="bg-surface-hover text-left text-xs text-content-muted">
              <tr>
                {HEADERS.map((h) => (
                  <th key={h} className="px-3 py-2 font-medium">
                    {h}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {entries.length === 0 ? (
                <tr>
                  <td colSpan={HEADERS.length} className="px-3 py-6 text-center text-content-muted">
                    No hay destetes en esta ventana ni con estos filtros.
                  </td>
                </tr>
              ) : (
                entries.map((entry) => {
                  const code = displayChildCode(entry.child_code, entry.birth_date);
                  const mother = entry.mother_label || 'Sin referencia';
                  return (
                    <tr
                      key={entry.id}
                      data-testid="weaning-row"
                      className="border-t border-edge text-content"
                    >
                      <td className="px-3 py-2">
                        {entry.child_animal_id ? (
                          <button
                            type="button"
                            className="font-semibold text-accent hover:underline"
                            onClick={() => onOpenAnimal(entry.child_animal_id!, entry.child_code)}
                          >
                            {code}
                          </button>
                        ) : (
                          <span className="font-semibold">{code}</span>
                        )}
                        <p className="text-xs text-content-muted">
                          {weaningOriginLabel(entry.source, entry.birth_date_confidence)}
                        </p>
                      </td>
                      <td className="px-3 py-2">
                        {entry.mother_animal_id ? (
                          <button
                            type="button"
                            className="text-accent hover:underline"
                            onClick={() => onOpenAnimal(entry.mother_animal_id!, entry.mother_label ?? '')}
                          >
                            {mother}
                          </button>
                        ) : (
                          mother
                        )}
                      </td>
                      <td className="px-3 py-2">{entry.animal_type}</td>
                      <td className="px-3 py-2">{entry.sex}</td>
                      <td className="px-3 py-2">{displayDate(entry.birth_date)}</td>
                      <td className="px-3 py-2">{entry.days_since_birth} d</td>
                      <td className="px-3 py-2">{displayDate(entry.expected_weaning_date)}</td>
                      <td className="px-3 py-2">{dueLabel(entry.days_until_due)}</td>
                      <td className="px-3 py-2">
                        <span
                          className={`rounded-full px-2 py-0.5 text-xs font-medium ${BADGE[entry.status] ?? BADGE.completed}`}
                        >
                          {WEANING_STATUS_LABELS[entry.status] ?? entry.status}
                        </span>
                      </td>
                      <td className="px-3 py-2">
                        <button
                          type="button"
                          onClick={() => onRegister(entry.id)}
                          className="rounded-lg border border-edge px-2 py-1 text-xs hover:bg-surface-hover"
                        >
                          Registrar
                        </button>
                      </td>
                    </tr>
                  );
                })
              )}
            </tbody>
          </table>
        </ScrollTable>
      </div>
    </section>
  );
}
