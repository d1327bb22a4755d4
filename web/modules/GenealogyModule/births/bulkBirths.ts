// The bulk births dialog's rows and its save: new mothers first in one call, then one
// registration per row, strictly in row order.
import { supabase } from '@/core/supabase';
import { invalidateAnimals } from '@/core/animals/animalService';
import { logTelemetry, profileStamp } from '@/core/serviceContext';
import type { Lote, NewLote } from '@/core/lotes/loteTypes';
import { farmToday } from '@/platform/bridge/dates';
import type { GenealogyBirthInput } from '../services/genealogyService';
import { candidateMatchesExactly, type AnimalCandidate } from '../parentPicker/candidateRules';
import { failureText } from '@/ui/notices/failureText';

export interface BulkBirthDraft {
  key: string;
  child_code: string;
  mother_ref: string;
  mother_animal_id: string | null;
  mother_create: boolean;
  father_ref: string;
  father_animal_id: string | null;
  date: string;
  sex: string;
  animal_type: string;
  weight: string;
  notes: string;
}

export interface BulkBirthOutcome {
  idx: number;
  label: string;
  motherCreated: boolean;
  motherReused: boolean;
  ok: boolean;
  error?: string;
}

export interface NewMotherRequest {
  ref: string;
  animal_type: string;
}

export type BulkFather = { animalId: string } | { reference: string } | null;

export type ParentRole = 'mother' | 'father';

/**
 * A typed parent looked up among the farm's active animals of the role's sex: found, found only
 * among the other sex, or not found.
 */
export type ParentLookup = { id: string } | { wrongSex: true } | null;

export interface BulkBirthContext {
  today: string;
  resolveAnimal: (reference: string, role: ParentRole) => Promise<ParentLookup>;
  createMothers: (requests: NewMotherRequest[]) => Promise<Map<string, string>>;
  saveBirth: (input: GenealogyBirthInput) => Promise<unknown>;
}

export const MOTHER_NOT_FOUND = 'No se encontró la madre. Selecciónala de la lista o créala como nueva.';
export const MOTHER_NOT_FEMALE = 'La madre debe ser una hembra.';
export const FATHER_NOT_MALE = 'El padre debe ser un macho.';

/** Today's local calendar date, yyyy-mm-dd. */
export const farmTodayIso = (): string => farmToday();

let rowCounter = 0;

export function newBulkBirthRow(today: string = farmTodayIso()): BulkBirthDraft {
  return {
    key: `br-${rowCounter++}`,
    child_code: '',
    mother_ref: '',
    mother_animal_id: null,
    mother_create: false,
    father_ref: '',
    father_animal_id: null,
    date: today,
    sex: 'hembra',
    animal_type: 'vacuno',
    weight: '',
    notes: '',
  };
}

/** Date, sex and type alone leave a row empty. */
export function isBulkBirthRowFilled(row: BulkBirthDraft): boolean {
  return [row.mother_ref, row.child_code, row.father_ref, row.weight, row.notes].some((v) => v.trim() !== '');
}

export function validateBulkBirthRow(row: BulkBirthDraft, today: string): string | undefined {
  if (!row.mother_ref.trim()) return 'Falta la madre';
  if (!row.date) return 'Falta la fecha';
  if (row.date > today) return 'La fecha es futura';
  if (row.sex !== 'hembra' && row.sex !== 'macho') return 'Falta el sexo';
  // A typed weight the birth cannot keep is mended first, never saved as no weight.
  if (row.weight.trim() !== '' && !(Number(row.weight.trim().replace(',', '.')) > 0))
    return 'El peso debe ser un número mayor que 0';
  return undefined;
}

export function toBulkBirthInput(
  row: BulkBirthDraft,
  motherId: string,
  father: BulkFather,
): GenealogyBirthInput {
  const weight = Number(row.weight.replace(',', '.'));
  const input: GenealogyBirthInput = {
    child_code: row.child_code.trim(),
    date: row.date,
    sex: row.sex,
    animal_type: row.animal_type,
    mother_animal_id: motherId,
  };
  if (row.weight.trim() !== '' && Number.isFinite(weight) && weight > 0) input.weight = weight;
  const notes = row.notes.trim();
  if (notes) input.observation = notes;
  if (father && 'animalId' in father) input.father_animal_id = father.animalId;
  else if (father && father.reference) input.father_reference = father.reference;
  return input;
}

/**
 * A typed parent among the farm's active females (for a mother) or males (for a father), by code,
 * chip or practical code in any case; one that only an animal of the other sex carries is said
 * so, rather than linked or taken as a stranger.
 */
export function findParent(
  candidates: { females: readonly AnimalCandidate[]; males: readonly AnimalCandidate[] },
  reference: string,
  role: ParentRole,
): ParentLookup {
  const [own, other] =
    role === 'mother' ? [candidates.females, candidates.males] : [candidates.males, candidates.females];
  const match = own.find((candidate) => candidateMatchesExactly(candidate, reference));
  if (match) return { id: match.id };
  return other.some((candidate) => candidateMatchesExactly(candidate, reference)) ? { wrongSex: true } : null;
}

const messageOf = (error: unknown) => failureText(error, 'no se pudo registrar; vuelve a intentarlo.');

export async function saveBulkBirths(
  rows: BulkBirthDraft[],
  context: BulkBirthContext,
): Promise<BulkBirthOutcome[]> {
  const outcomes: BulkBirthOutcome[] = rows.map((row, idx) => ({
    idx,
    label: row.child_code.trim() || `Cría #${idx + 1}`,
    motherCreated: false,
    motherReused: false,
    ok: false,
  }));
  rows.forEach((row, idx) => {
    const error = validateBulkBirthRow(row, context.today);
    if (error) outcomes[idx].error = error;
  });

  const lookup = async (
    cache: Map<string, ParentLookup>,
    key: string,
    reference: string,
    role: ParentRole,
  ): Promise<ParentLookup> => {
    if (!cache.has(key)) {
      let found: ParentLookup = null;
      try {
        found = await context.resolveAnimal(reference, role);
      } catch {
        found = null;
      }
      cache.set(key, found);
    }
    return cache.get(key) ?? null;
  };
  const idOf = (found: ParentLookup) => (found && 'id' in found ? found.id : null);
  const wrongSex = (found: ParentLookup) => Boolean(found && 'wrongSex' in found);

  const requests: NewMotherRequest[] = [];
  const resolvedMothers = new Map<string, ParentLookup>();
  for (const [idx, row] of rows.entries()) {
    if (outcomes[idx].error || row.mother_animal_id) continue;
    const reference = row.mother_ref.trim();
    const key = reference.toLowerCase();
    if (row.mother_create) {
      if (!requests.some((r) => r.ref.toLowerCase() === key))
        requests.push({ ref: reference, animal_type: row.animal_type });
    } else {
      await lookup(resolvedMothers, key, reference, 'mother');
    }
  }

  const createdMothers =
    requests.length > 0 ? await context.createMothers(requests) : new Map<string, string>();

  const resolvedFathers = new Map<string, ParentLookup>();
  for (const [idx, row] of rows.entries()) {
    const outcome = outcomes[idx];
    if (outcome.error) continue;
    const key = row.mother_ref.trim().toLowerCase();
    let motherId: string | null = row.mother_animal_id;
    if (motherId) outcome.motherReused = true;
    else if (row.mother_create) {
      motherId = createdMothers.get(key) ?? null;
      if (motherId) outcome.motherCreated = true;
    } else {
      motherId = idOf(resolvedMothers.get(key) ?? null);
      if (motherId) outcome.motherReused = true;
    }
    if (!motherId) {
      outcome.error = row.mother_create
        ? 'No se pudo crear la madre'
        : wrongSex(resolvedMothers.get(key) ?? null)
          ? MOTHER_NOT_FEMALE
          : MOTHER_NOT_FOUND;
      continue;
    }

    let father: BulkFather = null;
    const fatherRef = row.father_ref.trim();
    if (row.father_animal_id) father = { animalId: row.father_animal_id };
    else if (fatherRef) {
      const found = await lookup(resolvedFathers, fatherRef.toLowerCase(), fatherRef, 'father');
      if (wrongSex(found)) {
        outcome.error = FATHER_NOT_MALE;
        outcome.motherCreated = false;
        outcome.motherReused = false;
        continue;
      }
      const fatherId = idOf(found);
      father = fatherId ? { animalId: fatherId } : { reference: fatherRef };
    }

    try {
      await context.saveBirth(toBulkBirthInput(row, motherId, father));
      outcome.ok = true;
    } catch (error) {
      outcome.error = `Nacimiento: ${messageOf(error)}`;
    }
  }
  return outcomes;
}

export interface MotherLots {
  lotText: string;
  lotes: Lote[];
  createLote: (lote: NewLote) => Promise<Lote>;
  refreshLotes: () => Promise<unknown>;
}

/** Creates the new mothers of a batch in one call, in the lot typed (found or made). */
export function createBulkMothers(haciendaId: string, lots: MotherLots) {
  return async (requests: NewMotherRequest[]): Promise<Map<string, string>> => {
    const ids = new Map<string, string>();
    if (requests.length === 0) return ids;

    const lotText = lots.lotText.trim();
    let loteId: string | null = null;
    let loteName: string | null = null;
    if (lotText) {
      let lote = lots.lotes.find((l) => l.nombre.trim().toLowerCase() === lotText.toLowerCase()) ?? null;
      if (!lote) {
        try {
          lote = await lots.createLote({ nombre: lotText, tipo: 'custom' });
          await lots.refreshLotes();
        } catch (error) {
          logTelemetry(
            {
              op: 'BulkBirthEntryModal.autoCreateLote',
              table: 'lotes',
              haciendaId,
              extra: { lote: lotText },
            },
            error,
          );
        }
      }
      loteId = lote?.id ?? null;
      loteName = lote?.nombre ?? lotText;
    }

    const count = requests.length;
    const { data, error } = await supabase.rpc('bulk_create_animals', {
      p_rows: requests.map((request) => ({
        code: request.ref,
        chip_code: request.ref,
        practical_code: null,
        animal_type: request.animal_type,
        sex: 'hembra',
        status: 'activo',
        origin: 'manual',
        current_lote: loteName,
        current_lote_id: loteId,
        birth_date: null,
        birth_date_confidence: 'verified',
      })),
      p_hacienda_id: haciendaId,
      p_register_entry: true,
      p_entry: {
        lote: loteName ?? 'General',
        observation: `Entrada (carga nacimientos) — ${count} madre${count === 1 ? '' : 's'}`,
        payload: { bulk_entry: true, source: 'genealogy_bulk_births' },
        profile_id: profileStamp().created_by_profile_id ?? null,
      },
    });
    if (error) throw new Error(`Crear madres: ${error.message ?? ''}`);
    const created = ((data as { created?: { id: string; code: string }[] } | null)?.created ?? []).filter(
      Boolean,
    );
    for (const request of requests) {
      const key = request.ref.toLowerCase();
      const animal = created.find((a) => String(a.code ?? '').toLowerCase() === key);
      if (animal) ids.set(key, animal.id);
    }
    await invalidateAnimals();
    return ids;
  };
}

/** "Auto" in the single form: the date code, with the mother's reference when it has letters. */
export function autoBirthCode(date: string, motherReference: string): string {
  const base = `Nacimiento_${date.replaceAll('-', '')}`;
  const mother = motherReference.trim().replace(/[^A-Za-z0-9_-]/g, '');
  return mother ? `${base}_${mother}` : base;
}
