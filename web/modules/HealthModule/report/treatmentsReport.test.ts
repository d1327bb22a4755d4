import { beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultColumnConfig, resolveVisibleColumns } from '@/reports/builder/columnConfig';
import type { ActiveTreatment } from '../services/activeTreatmentTypes';
import {
  HEALTH_REPORT_COLUMNS,
  HEALTH_REPORT_HIDDEN_KEYS,
  filterHealthTreatments,
  healthCsvRequest,
  healthFiltersSummary,
  healthReportLots,
  healthXlsxRequest,
  toHealthReportRows,
} from './treatmentsReport';

const saved = vi.hoisted(() => [] as { name: string; data: Uint8Array }[]);
vi.mock('@/platform/bridge', () => ({
  saveFile: async (name: string, data: Uint8Array) => {
    saved.push({ name, data });
    return 'Archivo descargado';
  },
}));

import { exportReportCsv } from '@/reports/export/exportReportCsv';
import { setFarmTimeZone } from '@/platform/bridge/dates';

// The doses are stored instants; the report shows them on the farm's clock (UTC−4).
setFarmTimeZone('America/Caracas');

const dose = (fecha: string, aplicado: boolean) => ({ id: fecha, fecha, aplicado });
const tx = (id: string, changes: Partial<ActiveTreatment>): ActiveTreatment => ({
  id,
  animal_id: id.toUpperCase(),
  animal_uuid: null,
  animal_type: 'Vacuno',
  lote: '',
  diagnostico: 'Mastitis',
  fecha_inicio: '02/03/2025',
  duracion_dias: 5,
  estado: 'activo',
  medicamentos: [],
  aplicaciones: [],
  ...changes,
});

const treatments = [
  tx('a1', {
    lote: 'Norte',
    medicamentos: [
      { medicamento: 'Oxitetraciclina', ml_por_kg: 1, kg_referencia: 300, frecuencia: 'diaria' },
      { medicamento: 'Dipirona', ml_por_kg: 1, kg_referencia: 300, frecuencia: 'diaria' },
    ],
    aplicaciones: [
      dose('2025-03-04T12:00:00.000Z', false),
      dose('2025-03-03T12:00:00.000Z', false),
      dose('2025-03-02T12:00:00.000Z', true),
    ],
  }),
  tx('b2', {
    estado: 'completado',
    duracion_dias: 8,
    aplicaciones: [dose('2025-03-01T12:00:00.000Z', true)],
  }),
  tx('c3', { estado: 'activo', animal_type: 'Bufalo', lote: 'Sur', duracion_dias: 4, diagnostico: '=1+1' }),
];

const visible = resolveVisibleColumns(
  HEALTH_REPORT_COLUMNS,
  defaultColumnConfig(HEALTH_REPORT_COLUMNS).map((e) =>
    HEALTH_REPORT_HIDDEN_KEYS.includes(e.key) ? { ...e, enabled: false } : e,
  ),
);
const withCounts = [...visible, HEALTH_REPORT_COLUMNS.find((c) => c.key === '_app_count')!];

beforeEach(() => {
  saved.length = 0;
});

async function csvLines(groupByKey: string | null) {
  const rows = toHealthReportRows(treatments);
  await exportReportCsv(healthCsvRequest({ rows, columns: withCounts, groupByKey, includeTotals: true }));
  const bytes = saved[0].data;
  expect(Array.from(bytes.slice(0, 3))).toEqual([0xef, 0xbb, 0xbf]);
  // The decoder drops the byte-order mark checked above.
  const text = new TextDecoder().decode(bytes);
  expect(text.includes('\r\n')).toBe(true);
  expect(text.replace(/\r\n/g, '').includes('\n')).toBe(false);
  return text.split('\r\n');
}

describe('the clinical treatments report', () => {
  it("derives the medicines, the earliest pending dose on the farm's clock, and the dose counts", () => {
    const [a, b, c] = toHealthReportRows(treatments);
    expect([a._medications, a._next_app_date, a._app_count, a._app_done, a._med_count]).toEqual([
      'Oxitetraciclina, Dipirona',
      '03/03/2025 08:00',
      3,
      1,
      2,
    ]);
    expect([b._next_app_date, c._medications, c._next_app_date]).toEqual(['—', '—', '—']);
  });

  it('filters by state, type and lot; a treatment without lot only under "all"', () => {
    const ids = (f: Parameters<typeof filterHealthTreatments>[1]) =>
      filterHealthTreatments(treatments, f).map((t) => t.id);
    expect(ids({ estado: 'activo', tipo: 'all', lote: 'all' })).toEqual(['a1', 'c3']);
    expect(ids({ estado: 'all', tipo: 'Bufalo', lote: 'all' })).toEqual(['c3']);
    expect(ids({ estado: 'all', tipo: 'all', lote: 'Norte' })).toEqual(['a1']);
    expect(healthReportLots(treatments)).toEqual(['Norte', 'Sur']);
    expect(healthFiltersSummary({ estado: 'activo', tipo: 'all', lote: 'all' })).toBe(
      'Estado=activo, Tipo=Todos, Lote=Todos',
    );
  });

  it('writes the CSV with a totals row: the count with "trat.", the mean duration in "d", the doses in "apps"', async () => {
    const lines = await csvLines(null);
    expect(lines[0]).toBe(
      '#,Animal,Tipo,Lote,Diagnóstico,Inicio,Duración (d),Estado,Responsable,Medicamentos,Próx. app.,N° aplicaciones',
    );
    expect(lines[1]).toBe(
      '1,A1,Vacuno,Norte,Mastitis,02/03/2025,5,Activo,—,"Oxitetraciclina, Dipirona",03/03/2025 08:00,3',
    );
    // A diagnosis that looks like a formula is written as text.
    expect(lines[3]).toBe("3,C3,Bufalo,Sur,'=1+1,02/03/2025,4,Activo,—,—,—,0");
    expect(lines[4]).toBe('3 trat.,TOTAL,,,,,6 d,,,,,4 apps');
    expect(lines).toHaveLength(5);
    expect(saved[0].name).toMatch(/^sanidad_tratamientos_\d{4}-\d{2}-\d{2}\.csv$/);
  });

  it('grouped by "Estado" gives a subtotal per group and a grand total', async () => {
    const lines = await csvLines('estado');
    expect(lines.slice(1)).toEqual([
      "'--- estado: activo (2) ---,,,,,,,,,,,",
      '1,A1,Vacuno,Norte,Mastitis,02/03/2025,5,Activo,—,"Oxitetraciclina, Dipirona",03/03/2025 08:00,3',
      "3,C3,Bufalo,Sur,'=1+1,02/03/2025,4,Activo,—,—,—,0",
      '2 trat.,Subtotal · activo,,,,,5 d,,,,,3 apps',
      "'--- estado: completado (1) ---,,,,,,,,,,,",
      '2,B2,Vacuno,—,Mastitis,02/03/2025,8,Completado,—,—,—,1',
      '1 trat.,Subtotal · completado,,,,,8 d,,,,,1 apps',
      '3 trat.,TOTAL GENERAL,,,,,6 d,,,,,4 apps',
    ]);
  });

  it('puts the figures in the workbook summary and the export rows in "Tratamientos"', () => {
    const rows = toHealthReportRows(treatments);
    const request = healthXlsxRequest(
      { rows, columns: withCounts, groupByKey: null, includeTotals: false },
      'La Esperanza',
      { estado: 'all', tipo: 'all', lote: 'all' },
    );
    expect(request.summaryRows).toEqual([
      ['RESUMEN'],
      ['Total Tratamientos', 3],
      ['Activos', 2],
      ['Completados', 1],
      ['Suspendidos', 0],
    ]);
    expect(request.summaryColWidths).toEqual([28, 18]);
    expect(request.sheets[0].name).toBe('Tratamientos');
    expect(request.sheets[0].rows[0]['N° aplicaciones']).toBe('3');
    expect(request.filtersSummary).toBe('Estado=Todos, Tipo=Todos, Lote=Todos');
  });
});
