import { expect, it } from 'vitest';
import { importResultText } from './importResultText';

it('a success lists the counts in order, a missing one as 0 and no calendar count', () => {
  const text = importResultText({
    success: true,
    message: '✅ Importación completada',
    stats: { sales: 3, treatments: 2, births: 1, ceba_sales: 4, calendar_entries: 9 },
  });
  expect(text).toBe(
    [
      '✅ Importación completada',
      '',
      '📊 Detalles:',
      '• Ventas: 3',
      '• Tratamientos: 2',
      '• Movimientos: 0',
      '• Nacimientos: 1',
      '• Personal: 0',
      '• Nómina: 0',
      '• Compradores: 0',
      '• Actividades: 0',
      '• Ceba Lotes: 0',
      '• Ceba Animales: 0',
      '• Ceba Pesajes: 0',
      '• Ceba Ventas: 4',
      '• Tratamientos Activos: 0',
    ].join('\n'),
  );
});

it('a failure shows the importer message unchanged', () => {
  expect(importResultText({ success: false, message: '❌ Archivo inválido' })).toBe('❌ Archivo inválido');
});
