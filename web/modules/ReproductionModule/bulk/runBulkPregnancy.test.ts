import { describe, expect, it, vi } from 'vitest';
import { failureText } from '@/ui/notices/failureText';
import { newPregnancyRow, type BulkPregnancyRow } from './pregnancyList';
import {
  resultLine,
  resultTiles,
  runBulkPregnancy,
  type BulkPregnancyRunInput,
  type BulkPregnancyServices,
  type NewFemale,
} from './runBulkPregnancy';

// The herd: "OLD" has an open cycle, "SOLA" has none.
function fakes(known: Record<string, string> = { OLD: 'id-old', SOLA: 'id-sola' }) {
  const calls: string[] = [];
  const services: BulkPregnancyServices = {
    currentUserId: async () => 'user-1',
    findAnimalId: async (identifier) => known[identifier.toUpperCase()] ?? null,
    lotes: () => [{ id: 'lote-n', nombre: 'Norte' }],
    createLote: vi.fn(async (name: string) => ({ id: 'lote-new', nombre: name })),
    refreshLotes: async () => undefined,
    bulkCreateAnimals: vi.fn(async (rows: NewFemale[]) =>
      rows.map((r) => ({ id: `new-${r.code}`, code: r.code })),
    ),
    invalidateAnimals: async () => undefined,
    registerService: vi.fn(async (input) => {
      calls.push(`service ${input.motherAnimalId} ${input.eventDate}`);
      return { eventId: 'ev-1' };
    }),
    registerPositiveCheck: vi.fn(async (input) => {
      calls.push(`check ${input.motherAnimalId} ${input.eventDate} ${input.linkedServiceEventId}`);
    }),
    registerPregnancy: vi.fn(async (input) => {
      calls.push(`pregnancy ${input.motherAnimalId} ${input.serviceDate}`);
      return `preg-${input.motherAnimalId}`;
    }),
    recordPalpation: vi.fn(async (input) => {
      calls.push(
        `palpation ${input.animalId} ${input.result} ${input.gestationMonths ?? '-'} ${input.cycleId ?? '-'} ${input.pregnancyId ?? '-'}`,
      );
    }),
    serviceDateFromGestationMonths: (months) => `service-${months}`,
  };
  return { services, calls };
}

const row = (identifier: string, changes: Partial<BulkPregnancyRow> = {}) =>
  newPregnancyRow('bufalo', { identifier, ...changes });

const input = (
  rows: BulkPregnancyRow[],
  changes: Partial<BulkPregnancyRunInput> = {},
): BulkPregnancyRunInput => ({
  rows,
  haciendaId: 'farm-1',
  lotText: '',
  openCycleByAnimal: new Map([['id-old', 'cycle-old']]),
  today: '2025-03-05',
  ...changes,
});

describe('a bulk pregnancy run', () => {
  it('creates the two unknown females in one call and records each row as its kind asks', async () => {
    const { services, calls } = fakes();
    const rows = [
      row('old', { months: '5' }),
      row('SOLA', { months: '6.5' }),
      row('N1', { months: '3' }),
      row('N2', { empty: true }),
      row('  '),
    ];
    const { results } = await runBulkPregnancy(input(rows, { lotText: ' norte ' }), services);
    expect(services.bulkCreateAnimals).toHaveBeenCalledTimes(1);
    const [sent, farm, entry] = vi.mocked(services.bulkCreateAnimals).mock.calls[0];
    expect(sent.map((r) => [r.code, r.chip_code, r.sex, r.current_lote, r.current_lote_id])).toEqual([
      ['N1', 'N1', 'hembra', 'Norte', 'lote-n'],
      ['N2', 'N2', 'hembra', 'Norte', 'lote-n'],
    ]);
    expect([farm, entry]).toEqual(['farm-1', { lote: 'Norte', observation: 'Carga de preñez — 2 hembras' }]);
    expect(services.createLote).not.toHaveBeenCalled();
    expect(calls).toEqual([
      'service id-old service-5',
      'check id-old 2025-03-05 ev-1',
      'palpation id-old prenada 5 cycle-old -',
      'pregnancy id-sola service-6.5',
      'palpation id-sola prenada 6.5 - preg-id-sola',
      'pregnancy new-N1 service-3',
      'palpation new-N1 prenada 3 - preg-new-N1',
      'palpation new-N2 vacia - - -',
    ]);
    expect(results.map((r) => resultLine(r).text)).toEqual([
      'Preñada en su ciclo',
      'Preñez registrada',
      'Ficha creada + preñez',
      'Ficha creada · vacía',
    ]);
    expect(resultTiles(results)).toEqual({ pregnancies: 3, created: 2, reused: 2, empty: 1, warnings: 0 });
  });

  it('creates nothing and looks up no lot when every identifier is known, whatever the lot text', async () => {
    const { services } = fakes();
    await runBulkPregnancy(input([row('OLD', { empty: true })], { lotText: 'Nuevo' }), services);
    expect(services.bulkCreateAnimals).not.toHaveBeenCalled();
    expect(services.createLote).not.toHaveBeenCalled();
  });

  it('takes the new ids from the creation answer, never from an older animal with the same code', async () => {
    const { services } = fakes({});
    // The answer names its records; a deleted "X1" elsewhere cannot be picked up.
    services.bulkCreateAnimals = vi.fn(async () => [{ id: 'fresh-x1', code: 'X1' }]);
    const { results } = await runBulkPregnancy(input([row('X1', { empty: true })]), services);
    expect(vi.mocked(services.recordPalpation).mock.calls[0][0].animalId).toBe('fresh-x1');
    expect(results[0]).toMatchObject({ created: true, skippedEmpty: true });
  });

  it('creates a code typed on two rows once and records both rows on her', async () => {
    const { services } = fakes({});
    const { results } = await runBulkPregnancy(
      input([row('Z9', { months: '2' }), row('Z9', { empty: true })]),
      services,
    );
    expect(vi.mocked(services.bulkCreateAnimals).mock.calls[0][0]).toHaveLength(1);
    expect(vi.mocked(services.bulkCreateAnimals).mock.calls[0][2].observation).toBe(
      'Carga de preñez — 1 hembra',
    );
    expect(results.map((r) => [r.created, resultLine(r).text])).toEqual([
      [true, 'Ficha creada + preñez'],
      [true, 'Ficha creada · vacía'],
    ]);
  });

  it('keeps row failures on their rows and goes on', async () => {
    const { services } = fakes();
    services.registerService = vi.fn(async () => {
      throw new Error('ciclo cerrado');
    });
    services.recordPalpation = vi.fn(async () => {
      throw {};
    });
    const { results } = await runBulkPregnancy(
      input([row('OLD', { months: '4' }), row('SOLA', { months: '13' }), row('SOLA', { empty: true })]),
      services,
    );
    expect(results.map((r) => r.error)).toEqual([
      'Preñez: ciclo cerrado',
      'Meses de gestación inválidos (0–12)',
      'Vacía: no se pudo guardar; vuelve a intentarlo.',
    ]);
    expect(resultTiles(results).warnings).toBe(3);
  });

  it.each([
    ['no user', { user: null }, 'Tu sesión terminó'],
    ['a user check that cannot reach the server', { offline: 'user' }, /^Sin conexión con el servidor/],
    ['a lookup that cannot reach the server', { offline: 'lookup' }, /^Buscar fichas: Sin conexión/],
    ['no farm', { farm: null }, 'No hay hacienda activa'],
    ['no identifier', { rows: [row(' ')] }, 'Agrega al menos una fila con identificador (chip o arete).'],
    ['a refused creation', { refuse: true }, 'Crear fichas: Ya existe un animal con el código N1'],
  ])('stops before any row is written with %s', async (_, change, message) => {
    const { services, calls } = fakes();
    const unreached = () => Promise.reject(new TypeError('Failed to fetch'));
    if ('user' in change) services.currentUserId = async () => null;
    if ('offline' in change && change.offline === 'user') services.currentUserId = unreached;
    if ('offline' in change && change.offline === 'lookup') services.findAnimalId = unreached;
    if ('refuse' in change)
      services.bulkCreateAnimals = async () => {
        throw { message: 'Ya existe un animal con el código N1' };
      };
    const rows = 'rows' in change ? change.rows : [row('OLD', { months: '3' }), row('N1', { months: '3' })];
    const farm = 'farm' in change ? change.farm : 'farm-1';
    const run = runBulkPregnancy(input(rows, { haciendaId: farm }), services);
    await expect(
      run.then(
        () => '',
        (e: unknown) => failureText(e),
      ),
    ).resolves.toMatch(message);
    expect(calls).toEqual([]);
    if (!('refuse' in change)) expect(services.bulkCreateAnimals).not.toHaveBeenCalled();
  });

  it('creates a lot that does not exist yet and goes on without it when that fails', async () => {
    const { services } = fakes({});
    await runBulkPregnancy(input([row('N1', { empty: true })], { lotText: 'Sur' }), services);
    expect(services.createLote).toHaveBeenCalledWith('Sur');
    expect(vi.mocked(services.bulkCreateAnimals).mock.calls[0][0][0].current_lote_id).toBe('lote-new');

    const failing = fakes({});
    failing.services.createLote = async () => {
      throw new Error('sin permiso');
    };
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await runBulkPregnancy(input([row('N1', { empty: true })], { lotText: 'Sur' }), failing.services);
    warn.mockRestore();
    const [sent, , entry] = vi.mocked(failing.services.bulkCreateAnimals).mock.calls[0];
    expect([sent[0].current_lote, sent[0].current_lote_id, entry.lote]).toEqual(['Sur', null, 'Sur']);
  });
});
