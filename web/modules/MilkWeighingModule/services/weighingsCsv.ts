import { formulaSafeText } from '@/reports/export/csvText';
// The history tab's quick CSV: a fixed layout that farmers' own sheets already read, so its
// bytes stay as they are (LF lines, an unquoted header, every data cell quoted).
import { daysInMilk } from './milkStats';
import { CALF_SIZE_LABELS, MILKING_TYPE_LABELS, type MilkWeighingRecord } from './milkTypes';

export const WEIGHINGS_CSV_HEADERS = [
  'Fecha',
  'Código',
  'Animal',
  'DEL',
  'AM (L)',
  'PM (L)',
  'Total (L)',
  'Becerro',
  'Presente',
  'Tipo Ordeño',
  'Notas',
];

/** A weighing as the history tab holds it: with its animal and lactation joined in. */
export type CsvWeighing = MilkWeighingRecord & {
  animal_code?: string | null;
  animal_name?: string | null;
  calving_date?: string | null;
};

function quoted(value: string | number | null | undefined): string {
  if (value === null || value === undefined) return '""';
  let text = String(value);
  if (typeof value === 'string') text = formulaSafeText(text);
  return `"${text.replace(/"/g, '""')}"`;
}

const liters = (value: number | null | undefined) =>
  typeof value === 'number' && Number.isFinite(value) ? value : null;

function word(list: ReadonlyArray<{ value: string; label: string }>, value: unknown, fallback: string) {
  if (value === null || value === undefined) return fallback;
  return list.find((entry) => entry.value === value)?.label ?? '';
}

// The range read carries no days in milk of its own; the lactation's calving date gives it.
const dimOf = (w: CsvWeighing) => (w.calving_date ? daysInMilk(w.calving_date, w.date) : null);

/** The CSV text of the weighings, in their order. */
export function buildWeighingsCsv(weighings: readonly CsvWeighing[]): string {
  const lines = [WEIGHINGS_CSV_HEADERS.join(',')];
  for (const w of weighings) {
    lines.push(
      [
        w.date,
        w.animal_code,
        w.animal_name,
        dimOf(w),
        liters(w.am_liters),
        liters(w.pm_liters),
        liters(w.total_liters),
        word(CALF_SIZE_LABELS, w.calf_size || null, 'Sin Becerro'),
        w.calf_present ? 'Sí' : 'No',
        word(MILKING_TYPE_LABELS, w.milking_type || null, 'Simple'),
        w.notes,
      ]
        .map(quoted)
        .join(','),
    );
  }
  return '\uFEFF' + lines.join('\n');
}

/** "pesaje_leche_{from}_{to}.csv": the tab's range, no date of the day. */
export const weighingsCsvFileName = (from: string, to: string) => `pesaje_leche_${from}_${to}.csv`;
