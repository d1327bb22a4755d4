import { describe, expect, it, vi } from 'vitest';
import { generateReportSection, generationErrorText, type ReportSources } from './reportGenerators';

const DECEMBER = new Date(2026, 11, 15, 10, 0);

function sources(over: Partial<Record<keyof ReportSources, () => Promise<unknown>>> = {}): ReportSources {
  const none = async () => [];
  return {
    sales: none,
    expenses: none,
    rates: async () => ({ bcv: 0, p2p: 0, cop: 0 }),
    treatments: none,
    activeTreatments: none,
    reproduction: none,
    cebaAnimals: none,
    movements: none,
    ...over,
  } as ReportSources;
}
const stat = (data: { stats: { label: string; value: unknown }[] }, label: string) =>
  data.stats.find((s) => s.label === label)?.value;
const move = (date: string, action: string, quantity: number, lote = 'L1') => ({
  id: date + action,
  date,
  action,
  quantity,
  lote,
  owner: '',
  observation: '',
});
const sale = (fecha_cierre: string, litros: number, precio_usd: number, extra = {}) => ({
  fecha_inicio: fecha_cierre,
  fecha_cierre,
  litros,
  precio_usd,
  precio_cop: 0,
  tipo: 'Vaca',
  ...extra,
});

describe('monthly report sections', () => {
  it('reads movement dates day first: in December 5/12 counts and 12/5 does not', async () => {
    const movements = async () => [
      move('05/12/2026', 'Entrada', 4),
      move('12/05/2026', 'Entrada', 100),
      move('', 'Entrada', 7),
      move('01/01/2027', 'Nacimiento', 1),
    ];
    const data = await generateReportSection('inventory_changes', sources({ movements }), DECEMBER);
    expect(stat(data, 'Movimientos del mes')).toBe(2);
    expect(stat(data, 'Entradas')).toBe(4);
    expect(stat(data, 'Variación neta')).toBe('+5');
    expect(data.title).toBe('Variaciones de Inventario - diciembre de 2026');
  });

  it('lists a lote whose month holds only transfers with zeros and "+0", after the lotes that grew', async () => {
    const movements = async () => [
      move('03/12/2026', 'Traslado salida', 5, 'Potrero'),
      move('02/12/2026', 'Muerte', 1, 'Cria'),
      move('01/12/2026', 'Nacimiento', 2, ''),
    ];
    const data = await generateReportSection('inventory_changes', sources({ movements }), DECEMBER);
    expect(data.rows.map((r) => [r.lote, r.entradas, r.nacimientos, r.salidas, r.muertes, r.neta])).toEqual([
      ['(sin lote)', 0, 2, 0, 0, '+2'],
      ['Potrero', 0, 0, 0, 0, '+0'],
      ['Cria', 0, 0, 0, 1, '-1'],
    ]);
  });

  it('without rates shows "--" and "—" with the missing rate, never bolívars at 0 or pesos as dollars', async () => {
    const expenses = async () => [{ date: '2026-12-01', category: 'otros', description: '', amount_cop: 30 }];
    const data = await generateReportSection(
      'financial',
      sources({ sales: async () => [sale('01/12/2026', 10, 2)], expenses }),
      DECEMBER,
    );
    const shown = (label: string) => {
      const found = data.stats.find((s) => s.label === label);
      return found && `${found.value} ${found.unit ?? ''}`.trim();
    };
    expect(shown('Tasa P2P')).toBe('-- Bs/$');
    expect(shown('Ingresos USD')).toBe('$20');
    expect(shown('Total Bs P2P')).toBe('— sin tasa BCV');
    expect(shown('Egresos USD')).toBe('— sin tasa COP');
    expect(shown('Resultado USD')).toBe('— sin tasa COP');
    expect(shown('Costo/Litro')).toBe('— sin tasa COP');
    expect(data.rows).toEqual([
      { categoria: 'Ingresos - Ventas de leche', usd: '$20', bs: '—', pct: '100.0%' },
      { categoria: '📋 Otros', usd: '—', bs: '—', pct: '—' },
      { categoria: 'Resultado Neto', usd: '—', bs: '—', pct: '—' },
    ]);
    const production = await generateReportSection(
      'production',
      sources({ sales: async () => [sale('01/12/2026', 10, 2), sale('02/12/2026', 5, 2, { tasa_p2p: 40 })] }),
      DECEMBER,
    );
    expect(production.rows.map((r) => r.bs)).toEqual(['—', 'Bs 400']);
    expect(production.stats.find((s) => s.label === 'Total Bs P2P')).toMatchObject({
      value: '—',
      unit: 'sin tasa BCV',
    });
  });

  it('a month without sales gives a cost per litre and an average price of 0', async () => {
    const expenses = async () => [
      { date: '2026-12-02', category: 'nomina', description: '', amount_usd: 50 },
    ];
    const financial = await generateReportSection('financial', sources({ expenses }), DECEMBER);
    expect(stat(financial, 'Costo/Litro')).toBe('$0');
    const production = await generateReportSection('production', sources(), DECEMBER);
    expect(stat(production, 'Precio Prom.')).toBe('$0.0000');
    expect(production.rows).toEqual([]);
  });

  it('expenses above revenue read "Perdida USD", unsigned, with a negative net row', async () => {
    const rates = async () => ({ bcv: 0, p2p: 10, cop: 4000 });
    const expenses = async () => [
      { date: '2026-12-01', category: 'alimentacion', description: '', amount_usd: 30 },
      { date: '2026-12-03', category: 'medicamentos', description: '', amount_usd: 0 },
      { date: '2026-12-04', category: 'sin-catalogo', description: '', amount_usd: 10 },
      { date: '2026-11-30', category: 'otros', description: '', amount_usd: 999 },
    ];
    const data = await generateReportSection(
      'financial',
      sources({ sales: async () => [sale('10/12/2026', 10, 2, { tasa_p2p: 20 })], rates, expenses }),
      DECEMBER,
    );
    expect(stat(data, 'Perdida USD')).toBe('$20');
    expect(stat(data, 'Ganancia USD')).toBeUndefined();
    expect(data.rows).toEqual([
      { categoria: 'Ingresos - Ventas de leche', usd: '$20', bs: 'Bs 400', pct: '100.0%' },
      { categoria: '🌾 Alimentación', usd: '$-30', bs: 'Bs -300', pct: '75.0%' },
      { categoria: 'Resultado Neto', usd: '$-20', bs: 'Bs 0', pct: '-100.0%' },
    ]);
  });

  it('counts a sale dated next month and one with only a start date', async () => {
    const sales = async () => [
      sale('02/01/2027', 1, 1),
      { ...sale('', 2, 1), fecha_inicio: '01/12/2026' },
      sale('30/11/2026', 50, 1),
    ];
    const data = await generateReportSection('production', sources({ sales }), DECEMBER);
    expect(stat(data, 'Ventas del Mes')).toBe(2);
    expect(data.rows.map((r) => r.fecha)).toEqual(['01/12/2026', '02/01/2027']);
  });

  it('names its pregnancy rate for the open cycles it counts: 1 pregnant of 8 reads 12.5%', async () => {
    const cycle = (cycle_status: string, extra = {}) => ({
      mother_code: 'V',
      cycle_status,
      open_days: 0,
      ...extra,
    });
    const reproduction = async () => [
      cycle('prenada'),
      ...Array.from({ length: 7 }, () => cycle('abierta')),
      cycle('prenada', { cycle_status: 'cerrada' }),
    ];
    const data = await generateReportSection('reproduction', sources({ reproduction }), DECEMBER);
    expect(stat(data, 'Tasa Prenez (ciclos activos)')).toBe('12.5%');
    expect(stat(data, 'Ciclos Totales')).toBe(9);
  });

  it('with 80 pending treatments shows "Pendientes" 80 and the first 50 by next date', async () => {
    const treatments = async () =>
      Array.from({ length: 80 }, (_, i) => ({
        id: String(i),
        lote: `L${i}`,
        tipo: 'Vacuna',
        medicamento: 'X',
        fecha_proxima: i === 79 ? '' : `${(i % 28) + 1}/01/2027`,
        validacion: false,
      }));
    const data = await generateReportSection('health', sources({ treatments }), DECEMBER);
    expect(stat(data, 'Pendientes')).toBe(80);
    expect(stat(data, 'Vencidos')).toBe(1);
    expect(data.rows).toHaveLength(50);
    expect(data.rows[0]).toMatchObject({ n: 1, lote: 'L79', fecha: '', estado: 'VENCIDO' });
  });

  it('calls a dose due today pending, as the health plan does, and one due yesterday overdue', async () => {
    const dose = (lote: string, fecha_proxima: string) => ({
      id: lote,
      lote,
      fecha_proxima,
      validacion: false,
    });
    const treatments = async () => [dose('Hoy', '15/12/2026'), dose('Ayer', '14/12/2026')];
    const data = await generateReportSection('health', sources({ treatments }), DECEMBER);
    expect(stat(data, 'Vencidos')).toBe(1);
    expect(data.rows.map((r) => [r.lote, r.estado])).toEqual([
      ['Ayer', 'VENCIDO'],
      ['Hoy', 'Pendiente'],
    ]);
  });

  it('marks a fattening animal at its target "✓" and lists one without projection last', async () => {
    const animal = (tag: string, projection: unknown, extra = {}) => ({
      tag_number: tag,
      status: 'activo',
      current_lote: '',
      current_weight: 0,
      entry_weight: 200,
      target_weight_kg: 450,
      gdp: 0.5,
      projection,
      ...extra,
    });
    const cebaAnimals = async () => [
      animal('SIN', null, { target_weight_kg: null, gdp: null }),
      animal('LEJOS', { recent_gdp: 0.8, days_to_target: 45, estimated_target_date: '2027-01-29' }),
      animal('LISTO', { recent_gdp: null, days_to_target: 0, estimated_target_date: '2026-12-15' }),
      animal('VENDIDO', null, { status: 'vendido' }),
    ];
    const data = await generateReportSection('ceba_targets', sources({ cebaAnimals }), DECEMBER);
    expect(data.rows.map((r) => [r.arete, r.lote, r.actual, r.objetivo, r.gdp, r.dias, r.fecha])).toEqual([
      ['LISTO', '—', '0', '450', '0.500', '✓', '2026-12-15'],
      ['LEJOS', '—', '0', '450', '0.800', 45, '2027-01-29'],
      ['SIN', '—', '0', '—', '—', '—', '—'],
    ]);
    expect(data.stats.map((s) => s.value)).toEqual([3, 2, 1, 0, 1]);
  });

  it.each([
    [{ code: 'XX000', message: 'caída' }, 'Error al generar el informe'],
    [
      { code: '42501', message: 'permission denied for table sales' },
      expect.stringMatching(/^No tienes permiso/),
    ],
    [new Error('Sin ventas en el rango elegido.'), 'Sin ventas en el rango elegido.'],
  ])('a failed section shows %j as %s', async (failure, text) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const sales = async () => {
      throw failure;
    };
    const outcome = await generateReportSection('production', sources({ sales }), DECEMBER).catch((e) => e);
    expect(generationErrorText(outcome)).toEqual(text);
  });
});
