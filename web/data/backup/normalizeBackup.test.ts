import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// Every "today" here is reckoned west of UTC, where the local and the UTC date differ at night.
process.env.TZ = 'America/Caracas';
import { normalizeBackup, normalizeBackupBuyers, WHOLE_ROW_GROUPS } from './normalizeBackup';

// 21:30 on 4 March in Caracas is already 5 March in UTC: every "today" must be the local date.
const NOW = new Date('2024-03-05T01:30:00.000Z');
const TODAY = '2024-03-04';

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

const groupOf = (doc: unknown, group: string) =>
  normalizeBackup(doc, NOW)[group] as Record<string, unknown>[];

describe('where each group comes from', () => {
  it.each([
    ['cloud group name', { sales: [{ litros: 1 }] }, 'sales', 1],
    ['sales wins over ventas', { sales: [{ litros: 1 }], ventas: { ventas: [{ litros: 2 }] } }, 'sales', 1],
    ['local ventas object', { sales: 'x', ventas: { ventas: [{ litros: 2 }] } }, 'sales', 2],
    ['tratamientos object', { tratamientos: { tratamientos: [{ cantidad: 3 }] } }, 'treatments', 3],
    ['table name of movements', { inventory_movements: [{ quantity: 4 }] }, 'movements', 4],
    ['local movimientos', { movimientos: [{ quantity: 5 }] }, 'movements', 5],
    ['local nomina object', { nomina: { payments: [{ monto_cop: 6 }] } }, 'payroll', 6],
    ['table name of payroll', { payroll_payments: [{ monto_cop: 7 }] }, 'payroll', 7],
    ['prestamos as a list', { prestamos: [{ monto: 8 }] }, 'loans', 8],
    ['prestamos as an object', { prestamos: { loans: [{ monto: 9 }] } }, 'loans', 9],
  ])('%s', (_name, doc, group, value) => {
    const [record] = groupOf(doc, group);
    const key = {
      sales: 'litros',
      treatments: 'cantidad',
      movements: 'quantity',
      payroll: 'monto_cop',
      loans: 'monto',
    }[group]!;
    expect(record[key]).toBe(value);
  });

  it('a document that is no object gives every group empty and version 2.0.0', () => {
    for (const doc of [5, 'texto', [{ sales: [{}] }]]) {
      const payload = normalizeBackup(doc, NOW);
      expect(payload.version).toBe('2.0.0');
      expect(payload.export_date).toBe(NOW.toISOString());
      expect(Object.keys(payload).slice(2)).toHaveLength(15 + WHOLE_ROW_GROUPS.length);
      for (const [key, value] of Object.entries(payload).slice(2)) expect([key, value]).toEqual([key, []]);
    }
  });
});

describe('field rules', () => {
  it.each([
    ['cantidad null', 'treatments', { cantidad: null }, 'cantidad', 0],
    ['cantidad absent', 'treatments', {}, 'cantidad', 1],
    ['cantidad "abc"', 'treatments', { cantidad: 'abc' }, 'cantidad', 1],
    ['validacion "false" text', 'treatments', { validacion: 'false' }, 'validacion', true],
    ['validacion 0', 'treatments', { validacion: 0 }, 'validacion', false],
    ['d/m/y date', 'treatments', { fecha_aplicacion: '5/3/2024' }, 'fecha_aplicacion', '2024-03-05'],
    ['iso date', 'treatments', { fecha_aplicacion: '2024-03-05' }, 'fecha_aplicacion', '2024-03-05'],
    ['missing date is local today', 'treatments', {}, 'fecha_proxima', TODAY],
    ['empty date is local today', 'sales', { fecha_inicio: '' }, 'fecha_inicio', TODAY],
    ['numeric id', 'personnel', { id: 42 }, 'id', ''],
    ['pago_cop_pct absent', 'personnel', {}, 'pago_cop_pct', 100],
    ['pago_cop_pct null', 'personnel', { pago_cop_pct: null }, 'pago_cop_pct', 0],
    [
      'fecha_inicio feeds fecha_ingreso',
      'personnel',
      { fecha_inicio: '2024-01-02' },
      'fecha_ingreso',
      '2024-01-02',
    ],
    ['fecha_salida empty', 'personnel', { fecha_salida: '' }, 'fecha_salida', null],
    ['activo without leaving date', 'personnel', {}, 'activo', true],
    ['activo with leaving date', 'personnel', { fecha_salida: '1/2/2024' }, 'activo', false],
    ['activo false kept', 'personnel', { activo: false }, 'activo', false],
    [
      'salario_base_cop 0 stops the search',
      'payroll',
      { salario_base_cop: 0, monto_cop: 700 },
      'salario_base_cop',
      0,
    ],
    ['monto_cop kept', 'payroll', { salario_base_cop: 0, monto_cop: 700 }, 'monto_cop', 700],
    ['periodo default', 'payroll', {}, 'periodo', '2024-03-Q1'],
    ['estado default', 'payroll', {}, 'estado', 'pagado'],
    ['loan monto_pendiente from original', 'loans', { monto_original: 800 }, 'monto_pendiente', 800],
    ['loan monto from original', 'loans', { monto_original: 800 }, 'monto', 800],
    ['loan saldo skips original', 'loans', { monto_original: 800 }, 'saldo_pendiente', 0],
    ['loan descripcion default', 'loans', {}, 'descripcion', 'Préstamo'],
    ['entry_age_months 0', 'ceba_animals', { entry_age_months: 0 }, 'entry_age_months', null],
    ['exit_weight 0', 'ceba_animals', { exit_weight: 0 }, 'exit_weight', null],
    ['purchase_info default', 'ceba_animals', {}, 'purchase_info', {}],
    ['body_condition 0', 'ceba_weighings', { body_condition: 0 }, 'body_condition', null],
    ['activity date stays text', 'activities', { date: '5/3/2024' }, 'date', '5/3/2024'],
    ['calendar tasks default', 'calendar_entries', {}, 'tasks', []],
    ['is_active default', 'ceba_lotes', {}, 'is_active', true],
    ['medicamentos default', 'active_treatments', { medicamentos: null }, 'medicamentos', []],
  ])('%s', (_name, group, record, field, expected) => {
    expect(groupOf({ [group]: [record] }, group)[0][field]).toEqual(expected);
  });

  it('an absent "as is" field is left out and a null kept', () => {
    const [sale] = groupOf({ sales: [{ tasa_bcv: null }] }, 'sales');
    expect(sale).toHaveProperty('tasa_bcv', null);
    expect(JSON.stringify(sale)).not.toContain('tasa_p2p');
  });

  it('a number or a text where a record belongs is a record of defaults', () => {
    expect(groupOf({ treatments: [7, 'x'] }, 'treatments')).toEqual([
      expect.objectContaining({ cantidad: 1, medicamento: 'Sin especificar' }),
      expect.objectContaining({ cantidad: 1, medicamento: 'Sin especificar' }),
    ]);
  });

  it('child lists keep their rules, then their ids', () => {
    const payload = normalizeBackup(
      {
        loans: [{ pagos: [{ id: 'p1', fecha: '2/1/2024', monto: '50', payroll_id: 'n1' }] }],
        ceba_sales: [{ animals: [{ animal_id: 'a1', exit_weight: '410.5' }] }],
        active_treatments: [{ applications: [{ id: 'x', fecha: '5/3/2024', aplicado: 'no', notas: 3 }] }],
      },
      NOW,
    );
    expect((payload.loans as Record<string, unknown>[])[0].pagos).toEqual([
      { fecha: '2024-01-02', monto: 50, payroll_id: 'n1', id: 'p1' },
    ]);
    expect((payload.ceba_sales as Record<string, unknown>[])[0].animals).toEqual([
      { animal_id: 'a1', exit_weight: 410.5 },
    ]);
    expect((payload.active_treatments as Record<string, unknown>[])[0].applications).toEqual([
      { id: 'x', fecha: '5/3/2024', aplicado: true, notas: '' },
    ]);
  });
});

describe('buyers', () => {
  const compradores = {
    Lacteos: { vaca: [{ tipo: 'A', precio: 1, porcentaje: 2 }], bufala: [{ precio: 3 }] },
  };
  it.each([
    ['compradores object', { compradores }, [{ name: 'Lacteos', rules: ['vaca:A', 'bufala:General'] }]],
    [
      'empty buyers list falls to compradores',
      { buyers: [], compradores },
      [{ name: 'Lacteos', rules: ['vaca:A', 'bufala:General'] }],
    ],
    [
      'compradores list named by position',
      { compradores: [{ vaca: [{}] }, {}] },
      [
        { name: '0', rules: ['vaca:General'] },
        { name: '1', rules: [] },
      ],
    ],
    [
      'buyers list wins',
      { buyers: [{ pricing: [{ milk_type: 'Bufala', tipo: 'X' }] }], compradores },
      [{ name: 'Comprador', rules: ['vaca:X'] }],
    ],
    [
      'buyer_pricing before pricing',
      { buyers: [{ name: 'B', buyer_pricing: [{ milk_type: 'bufala' }], pricing: [{}] }] },
      [{ name: 'B', rules: ['bufala:General'] }],
    ],
    [
      'empty pricing reads a named buyer',
      { buyers: [{ name: 'N', pricing: [], bufala: [{ tipo: 'T' }] }] },
      [{ name: 'N', rules: ['bufala:T'] }],
    ],
  ])('%s', (_name, doc, expected) => {
    const buyers = normalizeBackupBuyers(doc);
    expect(
      buyers.map((b) => ({
        name: b.name,
        rules: (b.pricing as { milk_type: string; tipo: string }[]).map((r) => `${r.milk_type}:${r.tipo}`),
      })),
    ).toEqual(expected);
  });
});

describe('documents that cannot be read', () => {
  it.each([
    ['JSON null', null],
    ['a null sale', { sales: [null] }],
    ['a null repayment', { loans: [{ pagos: [null] }] }],
    ['a null sold animal', { ceba_sales: [{ animals: [null] }] }],
    ['a null application', { active_treatments: [{ applications: [null] }] }],
    ['a null buyer', { buyers: [null] }],
    ['a null price rule', { buyers: [{ pricing: [null] }] }],
    ['a null compradores value', { compradores: { X: null } }],
  ])('%s is refused with a Spanish description', (_name, doc) => {
    expect(() => normalizeBackup(doc, NOW)).toThrow(/El (archivo|respaldo)/);
  });
});

describe('values as stored', () => {
  it.each([
    ['a note without an hour keeps none', { event_time: null }, 'event_time', null],
    ['an empty hour is no hour', { event_time: '' }, 'event_time', null],
    ['an hour stays', { event_time: '08:30:00' }, 'event_time', '08:30:00'],
    ['a stamp stays', { created_at: '2026-03-01T10:00:00+00:00' }, 'created_at', '2026-03-01T10:00:00+00:00'],
    ['no stamp is left to the database', {}, 'created_at', undefined],
    ['an empty stamp is left to the database', { updated_at: '' }, 'updated_at', undefined],
  ])('%s', (_name, entry, key, value) => {
    const [record] = groupOf({ calendar_entries: [entry] }, 'calendar_entries');
    expect(record[key]).toEqual(value);
  });

  const stored = (group: string, record: Record<string, unknown>) =>
    groupOf({ values: 'as-stored', [group]: [record] }, group)[0];

  it.each([
    // [group, record as written, key, value restored]
    ['movements', { observation: null }, 'observation', null],
    ['treatments', { fecha_proxima: null, validacion: null }, 'fecha_proxima', null],
    ['ceba_animals', { entry_age_months: 0 }, 'entry_age_months', 0],
    ['personnel', { salario_cop: 900000, _stored: { salario_cop: null } }, 'salario_cop', null],
    ['loans', { monto: 500, _stored: { monto: null } }, 'monto', null],
  ])('a document of stored values restores %s.%s as stored', (group, record, key, value) => {
    const out = stored(group, record as Record<string, unknown>);
    expect(out[key]).toEqual(value);
    expect(out).not.toHaveProperty('_stored');
  });

  it('reads an older document by the format rules', () => {
    const [movement] = groupOf({ movements: [{ observation: null }] }, 'movements');
    expect(movement.observation).toBe('');
  });

  it('restores child records as stored', () => {
    const [loan] = groupOf(
      {
        values: 'as-stored',
        loans: [{ id: 'p', pagos: [{ fecha: null, monto: 5, _stored: { monto: null } }] }],
      },
      'loans',
    );
    expect(loan.pagos).toEqual([{ fecha: null, monto: null, payroll_id: undefined }]);
  });
});
