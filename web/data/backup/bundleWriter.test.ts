// The document written piece by piece is the very text the whole-document writer gives.
import { describe, expect, it } from 'vitest';
import { BACKUP_LISTS, buildBackupBundle, bundleText, type BackupRows } from './backupDocument';
import { BundleWriter } from './bundleWriter';
import type { Row } from './rowRules';

const now = new Date('2026-03-04T05:06:07.089Z');

// Rows that test the text's edges: quotes, escapes, control characters, letters beyond ASCII and
// outside the basic plane, nested lists and objects, empty ones, numbers, nulls, missing members.
const rows: BackupRows = {
  sales: [
    {
      id: 's1',
      fecha_inicio: '2026-01-01',
      litros: 12.5,
      tipo: 'Vaca "A"\\B',
      precio_cop: 1e21,
      tasa_bcv: null,
    },
    { id: 's2', litros: -0.000001, tipo: 'línea\nsegunda\ttab\u0001 🐃', precio_usd: 0 },
  ],
  potrero_maps: [{ id: 'm1', name: 'Plano', dxf_data: { a: [], b: {}, c: [[1, 2], { d: [null, true] }] } }],
  loans: [{ id: 'l1', monto: '800', loan_payments: [{ fecha: '2026-01-02', monto: 5, loan_id: 'l1' }] }],
  buyers: [{ id: 'b1', name: 'Lácteos', buyer_pricing: [] }],
  animals: Array.from({ length: 7 }, (_, i) => ({
    id: `a${i}`,
    code: `A-${i}`,
    weight: i * 1.5,
    notes: undefined,
  })),
};

/** The document streamed with chunks of `chunkChars`, each table's rows in pages of `pageRows`. */
async function streamed(chunkChars: number, pageRows: number): Promise<{ text: string; longest: number }> {
  const parts: string[] = [];
  const writer = new BundleWriter(async (text) => void parts.push(text), chunkChars);
  await writer.begin(now);
  for (const list of BACKUP_LISTS) {
    await writer.openList(list.member);
    const tableRows: Row[] = rows[list.table] ?? [];
    for (let i = 0; i < tableRows.length; i += pageRows)
      await writer.rows(tableRows.slice(i, i + pageRows).map(list.toMember));
    await writer.closeList();
  }
  await writer.end();
  return { text: parts.join(''), longest: Math.max(...parts.map((p) => p.length)) };
}

describe('the streamed backup document', () => {
  const whole = bundleText(buildBackupBundle(rows, now));

  it.each([
    [1 << 20, 1000],
    [1, 1],
    [7, 3],
    [64, 2],
  ])(
    'with chunks of %i characters and pages of %i rows is the whole text, byte for byte',
    async (chunk, page) => {
      const { text, longest } = await streamed(chunk, page);
      expect(text).toBe(whole);
      // Handed on as they fill, not kept to the end: a chunk is its size and a page's rows at most.
      expect(longest).toBeLessThan(Math.min(chunk, whole.length) + 600 * page);
    },
  );

  it('of a farm without rows is the whole text too', async () => {
    const parts: string[] = [];
    const writer = new BundleWriter(async (text) => void parts.push(text), 16);
    await writer.begin(now);
    for (const list of BACKUP_LISTS) {
      await writer.openList(list.member);
      await writer.closeList();
    }
    await writer.end();
    expect(parts.join('')).toBe(bundleText(buildBackupBundle({}, now)));
  });
});
