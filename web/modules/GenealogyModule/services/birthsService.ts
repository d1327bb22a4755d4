// The farm's births as the page reads them, with the weaning each one reached.
import { supabase } from '@/core/supabase';
import { getServiceContext, withHacienda } from '@/core/serviceContext';
import { toDisplayDate } from '@/platform/bridge/dates';
import type { BirthRecord } from './birthTypes';

/** The newest births one load reads; older ones are left out. */
const BIRTH_LOAD_CEILING = 20_000;

const BIRTH_COLUMNS =
  'id, date, sex, child_code, child_animal_id, mother_id, father_id, mother_animal_id, father_animal_id, animal_type, weight, condition, observation, photo_path, birth_date_confidence';
const WEANING_EMBED = 'weaning_events(expected_weaning_date, actual_weaning_date, status)';

type Row = Record<string, unknown>;

const text = (value: unknown): string => (value == null ? '' : String(value));
const optional = <T>(value: T | null | undefined): T | undefined => (value == null ? undefined : value);

export function toBirthRecord(row: Row): BirthRecord {
  const embedded = row.weaning_events;
  const weaning = (Array.isArray(embedded) ? embedded[0] : embedded) as Row | null | undefined;
  const record = {
    ...(row as unknown as BirthRecord),
    date: toDisplayDate(text(row.date)),
  } as BirthRecord & { weaning_events?: unknown };
  delete record.weaning_events;
  if (weaning && typeof weaning === 'object') {
    record.expected_weaning_date = optional(weaning.expected_weaning_date as string | null)
      ? toDisplayDate(String(weaning.expected_weaning_date))
      : undefined;
    record.actual_weaning_date = optional(weaning.actual_weaning_date as string | null)
      ? toDisplayDate(String(weaning.actual_weaning_date))
      : undefined;
    record.weaning_status = optional(weaning.status as string | null);
  }
  return record;
}

export async function loadBirths(): Promise<BirthRecord[]> {
  const { userId, haciendaId } = await getServiceContext();
  const read = (columns: string) =>
    withHacienda(
      supabase.from('births').select(columns).eq('user_id', userId).is('deleted_at', null),
      haciendaId,
    )
      .order('date', { ascending: false })
      .range(0, BIRTH_LOAD_CEILING - 1);

  let result = await read(`${BIRTH_COLUMNS}, ${WEANING_EMBED}`);
  // Without the weaning tables the births still load, without their weaning data.
  if (
    result.error &&
    String(result.error.message ?? '')
      .toLowerCase()
      .includes('weaning')
  ) {
    result = await read(BIRTH_COLUMNS);
  }
  if (result.error) {
    console.error('Error loading births:', result.error);
    throw result.error;
  }
  return ((result.data ?? []) as unknown as Row[]).map(toBirthRecord);
}
