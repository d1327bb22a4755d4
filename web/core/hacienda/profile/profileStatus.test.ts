import { expect, it } from 'vitest';
import { logoFileProblem, rifChanged, statusText, statusTone } from './profileStatus';

it.each([
  [{ type: 'image/png', size: 2_097_152 }, null],
  [{ type: 'image/png', size: 2_097_153 }, '❌ La imagen no debe superar 2MB'],
  [{ type: 'application/pdf', size: 10 }, '❌ Por favor selecciona una imagen válida'],
  [{ type: '', size: 10 }, '❌ Por favor selecciona una imagen válida'],
  [{ type: 'image/svg+xml', size: 10 }, null],
])('logo file %j → %s', (file, problem) => {
  expect(logoFileProblem(file)).toBe(problem);
});

it.each([
  ['   ', null, false],
  ['', '', false],
  [' J-1 ', 'J-1', false],
  ['J-2', 'J-1', true],
  ['', 'J-1', true],
])('tax id field %j with %j stored → changed %s', (field, stored, changed) => {
  expect(rifChanged(field, stored)).toBe(changed);
});

it('reads the mark and the text of a status line', () => {
  expect([
    statusTone('✅ Nombre guardado correctamente'),
    statusText('✅ Nombre guardado correctamente'),
  ]).toEqual(['success', 'Nombre guardado correctamente']);
  expect([statusTone('❌ Error al guardar el RIF'), statusText('❌ Error al guardar el RIF')]).toEqual([
    'danger',
    'Error al guardar el RIF',
  ]);
});
