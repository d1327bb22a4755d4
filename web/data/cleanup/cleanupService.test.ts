import { describe, expect, it, vi } from 'vitest';

vi.mock('@/core/supabase', () => ({ supabase: null }));
const { cleanupPreviewText } = await import('./cleanupService');

describe('the clean-up confirmation', () => {
  it('names each table with copies and how many of its rows go, and only those', () => {
    const text = cleanupPreviewText({
      farmId: 'f1',
      total: 3,
      tables: [
        { table: 'sales', initial: 10, removed: 2, remaining: 8, ids: ['a', 'b'] },
        { table: 'treatments', initial: 4, removed: 0, remaining: 4, ids: [] },
        { table: 'inventory_movements', initial: 24, removed: 1, remaining: 23, ids: ['c'] },
      ],
    });
    expect(text.split('\n')).toEqual([
      'Se eliminarán 3 registros duplicados (se conserva uno de cada grupo de copias exactas):',
      '• Ventas: 2 de 10',
      '• Movimientos de inventario: 1 de 24',
      'Esta acción no se puede deshacer.',
    ]);
  });
});
