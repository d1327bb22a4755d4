// The run of the bulk pregnancy entry: find or create each female, then record her pregnancy or
// her empty palpation, one row after the other.
import type { BulkPregnancyRow, BulkSpecies } from './pregnancyList';
import { parseGestationMonths } from './pregnancyList';
import { failureText, sessionEnded } from '@/ui/notices/failureText';

export interface BulkPregnancyRowResult {
  identifier: string;
  motherWasExisting: boolean;
  created: boolean;
  pregnancyRegistered: boolean;
  markedOnCycle: boolean;
  skippedEmpty: boolean;
  error?: string;
}

export interface CreatedAnimal {
  id: string;
  code: string;
}

export interface NewFemale {
  code: string;
  chip_code: string;
  practical_code: null;
  animal_type: BulkSpecies;
  sex: 'hembra';
  status: 'activo';
  origin: 'manual';
  current_lote: string | null;
  current_lote_id: string | null;
  birth_date: null;
  birth_date_confidence: 'verified';
}

/** What the run calls; the dialog hands the real services, tests hand fakes. */
export interface BulkPregnancyServices {
  currentUserId: () => Promise<string | null>;
  findAnimalId: (identifier: string) => Promise<string | null>;
  lotes: () => { id: string; nombre: string }[];
  createLote: (name: string) => Promise<{ id: string; nombre: string }>;
  refreshLotes: () => Promise<unknown>;
  /**
   * Creates the records and, in the same transaction, their inventory entry (one inventory_in
   * feed entry each and the "Entrada" movements); answers the records made, in the order sent.
   */
  bulkCreateAnimals: (
    rows: NewFemale[],
    haciendaId: string,
    entry: { lote: string; observation: string },
  ) => Promise<CreatedAnimal[]>;
  invalidateAnimals: () => Promise<unknown>;
  registerService: (input: {
    cycleId: string;
    motherAnimalId: string;
    eventDate: string;
    sireLabel: string | null;
  }) => Promise<{ eventId: string }>;
  registerPositiveCheck: (input: {
    cycleId: string;
    motherAnimalId: string;
    eventDate: string;
    linkedServiceEventId: string;
    notes: string | null;
  }) => Promise<unknown>;
  registerPregnancy: (input: {
    motherAnimalId: string;
    serviceDate: string;
    sireLabel: string | null;
    notes: string | null;
  }) => Promise<string>;
  recordPalpation: (input: {
    animalId: string;
    palpationDate: string;
    result: 'prenada' | 'vacia';
    gestationMonths?: number | null;
    cycleId: string | null;
    pregnancyId?: string | null;
    notes: string | null;
  }) => Promise<void>;
  serviceDateFromGestationMonths: (months: number, today: string) => string;
}

export interface BulkPregnancyRunInput {
  rows: BulkPregnancyRow[];
  haciendaId: string | null;
  lotText: string;
  openCycleByAnimal: ReadonlyMap<string, string>;
  /** The local date, yyyy-mm-dd. */
  today: string;
}

export interface BulkPregnancyOutcome {
  results: BulkPregnancyRowResult[];
}

const messageOf = (error: unknown) => failureText(error, 'no se pudo guardar; vuelve a intentarlo.');
const orNull = (text: string) => text.trim() || null;

/** Runs the whole entry; a failure before the per-row phase throws with its message. */
export async function runBulkPregnancy(
  input: BulkPregnancyRunInput,
  services: BulkPregnancyServices,
): Promise<BulkPregnancyOutcome> {
  // A user check that could not reach the server fails with that cause; only no user is an
  // ended session.
  const userId = await services.currentUserId();
  if (!userId) throw sessionEnded();
  const haciendaId = input.haciendaId;
  if (!haciendaId) throw new Error('No hay hacienda activa');
  const rows = input.rows.filter((row) => row.identifier.trim() !== '');
  if (rows.length === 0) throw new Error('Agrega al menos una fila con identificador (chip o arete).');

  const results: BulkPregnancyRowResult[] = rows.map((row) => ({
    identifier: row.identifier.trim(),
    motherWasExisting: false,
    created: false,
    pregnancyRegistered: false,
    markedOnCycle: false,
    skippedEmpty: false,
  }));
  const animalIds: (string | null)[] = rows.map(() => null);

  for (let i = 0; i < rows.length; i++) {
    let found: string | null;
    try {
      found = await services.findAnimalId(results[i].identifier);
    } catch (error) {
      // A female that could not be looked up is not a new one: creating her would double her.
      throw new Error(`Buscar fichas: ${messageOf(error)}`);
    }
    if (found) {
      animalIds[i] = found;
      results[i].motherWasExisting = true;
    }
  }

  const missing = rows.map((_, i) => i).filter((i) => !animalIds[i]);
  if (missing.length > 0) {
    let loteId: string | null = null;
    let loteName: string | null = null;
    const lotText = input.lotText.trim();
    if (lotText) {
      let lote =
        services.lotes().find((l) => l.nombre.trim().toLowerCase() === lotText.toLowerCase()) ?? null;
      if (!lote) {
        try {
          lote = await services.createLote(lotText);
          await services.refreshLotes();
        } catch (error) {
          console.warn('[BulkPregnancyEntry] auto-create lote failed:', error);
        }
      }
      loteId = lote?.id ?? null;
      loteName = lote?.nombre ?? lotText;
    }

    // A code typed on two rows is one new female, recorded by both rows.
    const codes = [...new Set(missing.map((i) => results[i].identifier))];
    const speciesOf = new Map<string, BulkSpecies>();
    for (const i of missing)
      if (!speciesOf.has(results[i].identifier)) speciesOf.set(results[i].identifier, rows[i].animal_type);
    const n = codes.length;
    let created: CreatedAnimal[];
    try {
      created = await services.bulkCreateAnimals(
        codes.map((code) => ({
          code,
          chip_code: code,
          practical_code: null,
          animal_type: speciesOf.get(code)!,
          sex: 'hembra',
          status: 'activo',
          origin: 'manual',
          current_lote: loteName,
          current_lote_id: loteId,
          birth_date: null,
          birth_date_confidence: 'verified',
        })),
        haciendaId,
        // Without a lot the entry goes to "General", as every herd entry does.
        { lote: loteName ?? 'General', observation: `Carga de preñez — ${n} hembra${n === 1 ? '' : 's'}` },
      );
    } catch (error) {
      throw new Error(`Crear fichas: ${messageOf(error)}`);
    }
    // The ids come from the answer itself: an older, deleted animal with the same code is never
    // taken for the new one.
    const idByCode = new Map<string, string>();
    codes.forEach((code, n) => {
      const record = created[n];
      if (record?.id && record.code === code) idByCode.set(code, record.id);
    });
    for (const i of missing) {
      const id = idByCode.get(results[i].identifier);
      if (id) {
        animalIds[i] = id;
        results[i].created = true;
      } else {
        results[i].error = 'No se pudo recuperar la ficha creada';
      }
    }
    await services.invalidateAnimals();
  }

  for (let i = 0; i < rows.length; i++) {
    const row = rows[i];
    const result = results[i];
    const animalId = animalIds[i];
    if (!animalId) {
      result.error ??= 'No se resolvió la madre';
      continue;
    }
    const cycleId = input.openCycleByAnimal.get(animalId) ?? null;
    const notes = orNull(row.notes);
    if (row.empty) {
      try {
        await services.recordPalpation({
          animalId,
          palpationDate: input.today,
          result: 'vacia',
          cycleId,
          notes,
        });
        result.skippedEmpty = true;
      } catch (error) {
        result.error = `Vacía: ${messageOf(error)}`;
      }
      continue;
    }
    const months = parseGestationMonths(row.months);
    if (months === null) {
      result.error = 'Meses de gestación inválidos (0–12)';
      continue;
    }
    const serviceDate = services.serviceDateFromGestationMonths(months, input.today);
    const sire = orNull(row.sire);
    let pregnancyId: string | null = null;
    try {
      if (cycleId) {
        const service = await services.registerService({
          cycleId,
          motherAnimalId: animalId,
          eventDate: serviceDate,
          sireLabel: sire,
        });
        await services.registerPositiveCheck({
          cycleId,
          motherAnimalId: animalId,
          eventDate: input.today,
          linkedServiceEventId: service.eventId,
          notes,
        });
        result.markedOnCycle = true;
      } else {
        pregnancyId = await services.registerPregnancy({
          motherAnimalId: animalId,
          serviceDate,
          sireLabel: sire,
          notes,
        });
        result.pregnancyRegistered = true;
      }
    } catch (error) {
      result.error = `Preñez: ${messageOf(error)}`;
      continue;
    }
    try {
      await services.recordPalpation({
        animalId,
        palpationDate: input.today,
        result: 'prenada',
        gestationMonths: months,
        cycleId,
        pregnancyId,
        notes,
      });
    } catch (error) {
      console.warn('[BulkPregnancyEntry] palpation log failed:', error);
    }
  }
  return { results };
}

export interface ResultTiles {
  pregnancies: number;
  created: number;
  reused: number;
  empty: number;
  warnings: number;
}

export function resultTiles(results: readonly BulkPregnancyRowResult[]): ResultTiles {
  const count = (test: (r: BulkPregnancyRowResult) => boolean) => results.filter(test).length;
  return {
    pregnancies: count((r) => r.pregnancyRegistered || r.markedOnCycle),
    created: count((r) => r.created),
    reused: count((r) => r.motherWasExisting),
    empty: count((r) => r.skippedEmpty),
    warnings: count((r) => Boolean(r.error)),
  };
}

/** The line of one result, first rule that applies. */
export function resultLine(r: BulkPregnancyRowResult): { text: string; failed: boolean } {
  if (r.error) return { text: r.error, failed: true };
  if (r.skippedEmpty && r.created) return { text: 'Ficha creada · vacía', failed: false };
  if (r.skippedEmpty) return { text: 'Vacía', failed: false };
  if (r.markedOnCycle) return { text: 'Preñada en su ciclo', failed: false };
  if (r.pregnancyRegistered && r.created) return { text: 'Ficha creada + preñez', failed: false };
  if (r.pregnancyRegistered) return { text: 'Preñez registrada', failed: false };
  return { text: 'Sin cambios', failed: false };
}
