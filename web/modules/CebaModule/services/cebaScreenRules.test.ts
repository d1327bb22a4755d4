import { describe, expect, it } from 'vitest';
import {
  categoryForType,
  DEFAULT_CEBA_CATEGORIES,
  findCategoryByLabel,
  slugifyCebaCategory,
} from './cebaCategories';
import {
  buildExitRecords,
  exitTotals,
  filterCebaAnimals,
  gdpTone,
  herdSummary,
  lotSummaries,
  massWeighingRows,
  visibleMassRows,
  type ExitFormState,
} from './cebaScreenRules';
import type { CebaAnimal, CebaLote } from './cebaTypes';

let next = 0;
function animal(fields: Partial<CebaAnimal> = {}): CebaAnimal {
  next += 1;
  return {
    id: `a${next}`,
    tag_number: `${next}`,
    chip_code: null,
    practical_code: null,
    animal_type: 'vacuno',
    sex: 'macho',
    category: 'novillo',
    origin: 'comprado',
    birth_id: null,
    purchase_info: {},
    entry_date: '2024-01-01',
    entry_weight: 200,
    entry_age_months: null,
    current_lote: null,
    status: 'activo',
    exit_date: null,
    exit_weight: null,
    exit_reason: null,
    notes: null,
    animal_uuid: null,
    current_weight: 200,
    gdp: 0,
    days_in_ceba: 0,
    projection: {} as CebaAnimal['projection'],
    target_weight_kg: null,
    last_weighing_date: null,
    second_last_weighing_date: null,
    second_last_weighing_weight: null,
    ...fields,
  };
}

const lote = (id: string, name: string, owner: string | null = null): CebaLote => ({
  id,
  name,
  owner,
  description: null,
  is_active: true,
  target_weight_kg: null,
});

describe('category slugs and choices', () => {
  it.each([
    ['Toro Descarte', 'toro_descarte'],
    ['Becerra #2', 'becerra_2'],
    ['Búfala', 'bufala'],
    ['  Bécerra ', 'becerra'],
    ['¿?', 'cat_1700000000000'],
  ])('"%s" gives "%s"', (label, slug) => {
    expect(slugifyCebaCategory(label, () => 1_700_000_000_000)).toBe(slug);
  });

  it('keeps a category the new type has and replaces one it lacks', () => {
    expect(categoryForType('novillo', DEFAULT_CEBA_CATEGORIES.bufalo)).toBe('bucerro');
    expect(categoryForType('otro', DEFAULT_CEBA_CATEGORIES.bufalo)).toBe('otro');
    expect(categoryForType('mauta', [])).toBe('otro');
  });

  it('finds a label in another letter case, but not without its accent', () => {
    expect(findCategoryByLabel(DEFAULT_CEBA_CATEGORIES.bufalo, ' BÚFALA ')?.id).toBe('bufala');
    expect(findCategoryByLabel(DEFAULT_CEBA_CATEGORIES.bufalo, 'bufala')).toBeUndefined();
  });
});

describe('herd and lot summaries', () => {
  it('counts only active animals, whatever the list shows', () => {
    const herd = [
      animal({ current_weight: 300, gdp: 0.8 }),
      animal({ animal_type: 'bufalo', current_weight: 401, gdp: 0.5 }),
      animal({ status: 'vendido', current_weight: 900, gdp: 3 }),
    ];
    expect(herdSummary(herd)).toEqual({ total: 2, vacunos: 1, bufalos: 1, avgWeight: 351, avgGDP: '0.650' });
    expect(herdSummary([])).toEqual({ total: 0, vacunos: 0, bufalos: 0, avgWeight: 0, avgGDP: '0.000' });
  });

  it('orders cards by count, adds unknown lot names and keeps empty lots last', () => {
    const lotes = [lote('l1', 'A', 'Ana'), lote('l2', 'B'), lote('l3', 'B', 'otra'), lote('l4', 'Vacío')];
    const herd = [
      animal({ current_lote: 'A', gdp: 1, days_in_ceba: 10, current_weight: 300 }),
      animal({ current_lote: 'Viejo' }),
      animal({ current_lote: 'Viejo' }),
      animal({ current_lote: 'B' }),
      animal({ current_lote: null }),
      animal({ current_lote: '' }),
      animal({ current_lote: 'Vacío', status: 'muerto' }),
    ];
    const { cards, unassigned } = lotSummaries(herd, lotes);
    expect(cards.map((c) => [c.name, c.count])).toEqual([
      ['Viejo', 2],
      ['A', 1],
      ['B', 1],
      ['Vacío', 0],
    ]);
    expect(cards.find((c) => c.name === 'Viejo')?.loteInfo).toBeNull();
    // Two lots of one name make one card, which stands for the first of them.
    expect(cards.find((c) => c.name === 'B')?.loteInfo?.id).toBe('l2');
    expect(cards[1]).toMatchObject({ owner: 'Ana', avgGDP: '1.000', avgDays: 10, avgWeight: 300 });
    expect(cards[3]).toMatchObject({ avgGDP: '0.000', avgDays: 0, avgWeight: 0 });
    expect(unassigned).toBe(2);
  });

  it.each([
    ['0.800', 'success'],
    [0.7996, 'success'],
    ['0.799', 'warning'],
    ['0.500', 'warning'],
    ['0.499', 'danger'],
  ] as const)('colours a gain of %s as %s', (gdp, tone) => {
    expect(gdpTone(gdp)).toBe(tone);
  });

  it('filters by type, status and a search over codes, lot, category and notes', () => {
    const herd = [
      animal({ tag_number: 'V-1', notes: 'cojea de la pata' }),
      animal({ tag_number: 'V-2', status: 'vendido' }),
      animal({ tag_number: 'V-3', status: 'muerto', current_lote: 'Norte' }),
      animal({ tag_number: '', chip_code: '982', animal_type: 'bufalo' }),
    ];
    const tags = (list: CebaAnimal[]) => list.map((a) => a.tag_number || a.chip_code);
    expect(tags(filterCebaAnimals(herd, 'all', 'activo', ''))).toEqual(['V-1', '982']);
    expect(tags(filterCebaAnimals(herd, 'all', 'vendido', ''))).toEqual(['V-2']);
    expect(tags(filterCebaAnimals(herd, 'vacuno', 'all', ''))).toEqual(['V-1', 'V-2', 'V-3']);
    expect(tags(filterCebaAnimals(herd, 'all', 'all', ' PATA '))).toEqual(['V-1']);
    expect(tags(filterCebaAnimals(herd, 'all', 'all', 'v-3 norte'))).toEqual(['V-3']);
  });
});

describe('mass weighing', () => {
  const rows = massWeighingRows([
    animal({ tag_number: '10', current_weight: 300 }),
    animal({ tag_number: '2', current_weight: 0, entry_weight: 250 }),
    animal({ tag_number: '120', current_weight: 280 }),
    animal({ tag_number: '205', current_weight: 310 }),
    animal({ tag_number: '31', current_weight: 290 }),
  ]);
  const tags = (list: { tagNumber: string }[]) => list.map((r) => r.tagNumber);

  it('sorts tags as numbers and falls back to the entry weight', () => {
    expect(tags(visibleMassRows(rows, '', 'tag_asc'))).toEqual(['2', '10', '31', '120', '205']);
    expect(tags(visibleMassRows(rows, '', 'tag_desc'))).toEqual(['205', '120', '31', '10', '2']);
    expect(tags(visibleMassRows(rows, '', 'weight_asc'))).toEqual(['2', '120', '31', '10', '205']);
  });

  it('finds "20" in 120 and 205 and puts typed weights first', () => {
    expect(tags(visibleMassRows(rows, ' 20', 'tag_asc'))).toEqual(['120', '205']);
    const typed = rows.map((r) =>
      r.tagNumber === '31' || r.tagNumber === '2' ? { ...r, newWeight: '301' } : r,
    );
    expect(tags(visibleMassRows(typed, '', 'entered_first'))).toEqual(['2', '31', '10', '120', '205']);
  });
});

describe('exit records', () => {
  const herd = [animal({ id: 'x1' }), animal({ id: 'x2' }), animal({ id: 'x3' })];
  const form = (fields: Partial<ExitFormState>): ExitFormState => ({
    exitType: 'vendido',
    date: '2024-05-01',
    buyer: ' Don  X ',
    deathCause: '',
    pricePerKg: '2.5',
    currency: 'USD',
    notes: '',
    selected: new Set(['x1', 'x2']),
    exitWeights: { x1: '400', x2: '', x3: '500' },
    ...fields,
  });

  it('sends a cleared weight as absent, counted 0, and the buyer as typed', () => {
    const { exits, sale } = buildExitRecords(herd, form({}));
    expect(exits).toEqual([
      {
        id: 'x1',
        status: 'vendido',
        exit_date: '2024-05-01',
        exit_weight: 400,
        exit_reason: 'Vendido a  Don  X ',
      },
      { id: 'x2', status: 'vendido', exit_date: '2024-05-01', exit_reason: 'Vendido a  Don  X ' },
    ]);
    expect(sale).toEqual({ buyer_name: ' Don  X ', price_per_kg: 2.5, currency: 'USD' });
    expect(exitTotals(form({}))).toEqual({ totalWeight: 400, totalSale: 1000 });
  });

  it('gives a death without cause the reason "Muerte" and no sale', () => {
    const { exits, sale } = buildExitRecords(herd, form({ exitType: 'muerto', selected: new Set(['x3']) }));
    expect(exits).toEqual([
      { id: 'x3', status: 'muerto', exit_date: '2024-05-01', exit_weight: 500, exit_reason: 'Muerte' },
    ]);
    expect(sale).toBeNull();
  });

  it('sends a sale with an empty price at 0', () => {
    expect(buildExitRecords(herd, form({ pricePerKg: '', notes: 'Feria' })).sale).toEqual({
      buyer_name: ' Don  X ',
      price_per_kg: 0,
      currency: 'USD',
      notes: 'Feria',
    });
  });
});
