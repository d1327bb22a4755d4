import { act, render, renderHook, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import {
  fatteningReportJoins,
  reproductionReportJoins,
  useReportJoins,
  weaningReportJoins,
  type ReportJoinOffer,
} from './screenJoins';

type Row = Record<string, string | null>;
const text = (offer: ReportJoinOffer<Row>, results: Record<string, Map<string, unknown>>, row: Row) =>
  offer.columns(results).map((column) => column.format!(undefined, row));

describe('the join columns the screens add', () => {
  it('counts running treatments, or "—" for none', () => {
    const [offer] = fatteningReportJoins<Row>();
    const results = { activeTx: new Map<string, unknown>([['a', 2]]) };
    expect(text(offer, results, { animal_uuid: 'a' })).toEqual([2]);
    expect(text(offer, results, { animal_uuid: 'b' })).toEqual(['—']);
    expect(text(offer, results, { animal_uuid: null })).toEqual(['—']);
    expect(offer.label).toBe('Incluir tratamientos activos (+1 query)');
  });

  it('reads the mother’s lot, status and calving figures by her id', () => {
    const [tx, lote, metrics] = reproductionReportJoins<Row>('farm');
    const row = { mother_animal_id: 'm' };
    expect(tx.label).toBe('Tratamientos activos de la madre (+1 query)');
    expect(
      text(lote, { motherLote: new Map([['m', { current_lote: 'Norte', status: null }]]) }, row),
    ).toEqual(['Norte', '—']);
    const figures = new Map([['m', { parity: 3, iciDaysAvg: 376 }]]);
    expect(text(metrics, { calvingMetrics: figures }, row)).toEqual([376, 3]);
    expect(text(metrics, { calvingMetrics: figures }, { mother_animal_id: 'x' })).toEqual(['—', '—']);
    expect(metrics.columns({}).map((c) => [c.header, c.key, c.width])).toEqual([
      ['Días entre partos', '_ici_days_avg', '64px'],
      ['N.º de partos', '_parity', '54px'],
    ]);
  });

  it('shows the calf’s last weight in kg with its date as dd/mm/yyyy', () => {
    const [offer] = weaningReportJoins<Row>();
    const results = { lastWeighing: new Map([['c', { weight: 182.5, date: '2024-03-07' }]]) };
    expect(text(offer, results, { child_animal_id: 'c' })).toEqual(['182.5 kg', '07/03/2024']);
    expect(text(offer, results, { child_animal_id: 'd' })).toEqual(['—', '—']);
  });
});

describe('useReportJoins', () => {
  it('adds no column and loads nothing until its box is ticked, then loads once for the rows', async () => {
    const loader = vi.fn(async (ids: string[]) => new Map<string, unknown>(ids.map((id) => [id, 1])));
    const offers: ReportJoinOffer<Row>[] = [{ ...fatteningReportJoins<Row>()[0], loader }];
    const rows = [{ animal_uuid: 'a' }, { animal_uuid: 'b' }];
    const { result, rerender } = renderHook(() => useReportJoins(rows, offers));
    expect(result.current.columns).toEqual([]);
    render(result.current.toggles);
    act(() => screen.getByLabelText('Incluir tratamientos activos (+1 query)').click());
    rerender();
    await waitFor(() =>
      expect(result.current.columns.map((c) => c.format!(undefined, rows[0]))).toEqual([1]),
    );
    rerender();
    expect(loader).toHaveBeenCalledTimes(1);
    expect(loader).toHaveBeenCalledWith(['a', 'b']);
  });
});
