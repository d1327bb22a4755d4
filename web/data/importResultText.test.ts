import { expect, it } from 'vitest';
import { importResultText } from './importResultText';

it('a success lists, per list the file carried, the rows added, already there and refused, with why', () => {
  const text = importResultText({
    success: true,
    message: '✅ Importación completada: 5 registros agregados, 3 ya estaban, 1 rechazados',
    lists: {
      animals: { added: 2, skipped: 0, refused: 1, reasons: ['registro 3: La madre indicada no existe'] },
      sales: { added: 3, skipped: 3, refused: 0 },
      potreros: { added: 0, skipped: 0, refused: 0 },
    },
  });
  expect(text).toBe(
    [
      '✅ Importación completada: 5 registros agregados, 3 ya estaban, 1 rechazados',
      '',
      '📊 Detalles:',
      '• Animales: 2 agregados, 0 ya estaban, 1 rechazados',
      '    ✖ registro 3: La madre indicada no existe',
      '• Ventas: 3 agregados, 3 ya estaban, 0 rechazados',
    ].join('\n'),
  );
});

it('rows that came with ids of another account are named', () => {
  const text = importResultText({
    success: true,
    message: '✅',
    lists: { sales: { added: 2, skipped: 0, refused: 0, foreign_ids: 2 } },
  });
  expect(text).toMatch(/ℹ️ 2 registros traían identificadores que no son de esta cuenta/);
});

it('a file without rows says so', () => {
  expect(importResultText({ success: true, message: '✅', lists: {} })).toBe(
    '✅\n\n📊 Detalles:\n• El archivo no traía registros.',
  );
});

it('a failure shows the importer message unchanged', () => {
  expect(importResultText({ success: false, message: '❌ Archivo inválido' })).toBe('❌ Archivo inválido');
});
