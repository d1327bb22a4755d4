import { farmDayOfText, parseDate } from '@/platform/bridge/dates';
import { isRecord } from './weighings';

export type HistoryTone = 'success' | 'danger' | 'accent' | 'warning' | 'purple' | 'muted';

/** Label, lucide icon name and tone of each feed event type in the record's history. */
export const FICHA_EVENT_LABELS: Record<string, { label: string; icon: string; tone: HistoryTone }> = {
  birth: { label: 'Nacimiento', icon: 'baby', tone: 'success' },
  heat: { label: 'Celo', icon: 'waves', tone: 'danger' },
  service: { label: 'Servicio', icon: 'syringe', tone: 'accent' },
  pregnancy_check: { label: 'Chequeo de Preñez', icon: 'calendar-clock', tone: 'warning' },
  pregnancy_confirmed: { label: 'Preñez Confirmada', icon: 'heart', tone: 'purple' },
  pregnancy_loss: { label: 'Pérdida Gestacional', icon: 'triangle-alert', tone: 'danger' },
  weaning: { label: 'Destete', icon: 'milk', tone: 'accent' },
  treatment_start: { label: 'Inicio de Tratamiento', icon: 'syringe', tone: 'warning' },
  treatment_end: { label: 'Fin de Tratamiento', icon: 'circle-check', tone: 'success' },
  weighing: { label: 'Pesaje', icon: 'scale', tone: 'accent' },
  potrero_change: { label: 'Cambio de Potrero', icon: 'map-pin', tone: 'accent' },
  sale: { label: 'Venta', icon: 'dollar-sign', tone: 'purple' },
  death: { label: 'Deceso', icon: 'skull', tone: 'danger' },
  inventory_in: { label: 'Entrada al Inventario', icon: 'package-plus', tone: 'accent' },
  inventory_out: { label: 'Salida del Inventario', icon: 'package-minus', tone: 'warning' },
  supply_used: { label: 'Insumo Aplicado', icon: 'pill', tone: 'danger' },
  ceba_entry: { label: 'Ingreso a Ceba', icon: 'beef', tone: 'warning' },
  ceba_exit: { label: 'Salida de Ceba', icon: 'log-out', tone: 'muted' },
  milk_weighing: { label: 'Pesaje de Leche', icon: 'milk', tone: 'accent' },
  lactation_start: { label: 'Inicio de Lactancia', icon: 'baby', tone: 'success' },
  lactation_end: { label: 'Secado', icon: 'moon-star', tone: 'muted' },
  conteo_inventario: { label: 'Conteo de Inventario', icon: 'clipboard-check', tone: 'accent' },
  note: { label: 'Nota', icon: 'sticky-note', tone: 'warning' },
  health_observation: { label: 'Observación Sanitaria', icon: 'stethoscope', tone: 'warning' },
};

export function fichaEventStyle(eventType: string) {
  return FICHA_EVENT_LABELS[eventType] ?? { label: eventType, icon: 'external-link', tone: 'muted' as const };
}

// 0, empty text, null and objects count as no value; a summary shows only plain values.
function has(value: unknown): value is string | number | boolean {
  if (typeof value === 'string') return value !== '';
  if (typeof value === 'number') return value !== 0 && Number.isFinite(value);
  return typeof value === 'boolean' && value;
}

/** The one-line summary of an event's payload, parts joined by " · "; empty when nothing fits. */
export function summarizePayload(eventType: string, payload: unknown): string {
  if (!isRecord(payload)) return '';
  const p = payload;
  const part = (value: unknown, before = '', after = '') => (has(value) ? `${before}${value}${after}` : null);
  let parts: (string | null)[] = [];
  switch (eventType) {
    case 'birth':
      parts = [part(p.sex), part(p.weight, '', ' kg'), part(p.condition)];
      break;
    case 'heat':
      parts = [part(p.open_days, '', ' días abiertos')];
      break;
    case 'service':
      parts = [part(p.service_mode), part(p.sire_label)];
      break;
    case 'pregnancy_check':
    case 'pregnancy_confirmed':
      parts = [part(p.pregnancy_check_method), part(p.pregnancy_check_result)];
      break;
    case 'treatment_start':
    case 'treatment_end': {
      const medicines = Array.isArray(p.medicamentos) ? p.medicamentos.filter(has).join(', ') : '';
      parts = [part(p.diagnostico), part(p.duracion_dias, '', ' días'), part(medicines)];
      break;
    }
    case 'weighing':
      parts = [part(p.weight, '', ' kg'), part(p.body_condition, 'CC: ', '/5')];
      break;
    case 'ceba_entry':
      parts = [part(p.entry_weight, 'Entrada: ', ' kg'), part(p.category)];
      break;
    case 'sale':
      parts = [part(p.buyer), part(p.price, 'Precio: ')];
      break;
    case 'milk_weighing':
      parts = [part(p.total_liters, '', ' L')];
      break;
  }
  return parts.filter((text): text is string => text !== null).join(' · ');
}

const MONTH_NAME = new Intl.DateTimeFormat('es-VE', { month: 'long' });

/** Year and full month name of a date text (an instant by its farm day); null when unreadable. */
export function monthKey(occurredAt: string): string | null {
  const day = farmDayOfText(occurredAt);
  if (!day) return null;
  const date = parseDate(day);
  return `${date.getFullYear()} — ${MONTH_NAME.format(date)}`;
}

/** Entries grouped by month, groups in the order first met. Unreadable dates go under "Sin fecha". */
export function groupByMonth<T extends { occurred_at: string }>(entries: readonly T[]) {
  const groups: { key: string; entries: T[] }[] = [];
  for (const entry of entries) {
    const key = monthKey(entry.occurred_at) ?? 'Sin fecha';
    let group = groups.find((g) => g.key === key);
    if (!group) {
      group = { key, entries: [] };
      groups.push(group);
    }
    group.entries.push(entry);
  }
  return groups;
}

/** The event types present, in the order first met, for the filter chips. */
export function distinctEventTypes(entries: readonly { event_type: string }[]): string[] {
  return [...new Set(entries.map((entry) => entry.event_type))];
}
