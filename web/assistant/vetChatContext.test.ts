import { expect, it } from 'vitest';
import { vetChatContext } from './vetChatContext';

const farm = { id: 'f1', nombre: 'La Esperanza' };

it.each([
  [
    '/milk_weighing',
    farm,
    {
      haciendaId: 'f1',
      haciendaName: 'La Esperanza',
      activeModule: 'milk_weighing',
      activeModuleLabel: 'Pesaje de Leche',
    },
  ],
  [
    '/',
    farm,
    {
      haciendaId: 'f1',
      haciendaName: 'La Esperanza',
      activeModule: 'situation',
      activeModuleLabel: 'Resumen / Situation Room',
    },
  ],
  [
    '//health/123',
    farm,
    {
      haciendaId: 'f1',
      haciendaName: 'La Esperanza',
      activeModule: 'health',
      activeModuleLabel: 'Plan Sanitario',
    },
  ],
  ['/otra-cosa/x', farm, { haciendaId: 'f1', haciendaName: 'La Esperanza', activeModule: 'otra-cosa' }],
  ['/constructor', null, { activeModule: 'constructor' }],
  ['/ceba', null, { activeModule: 'ceba', activeModuleLabel: 'Ceba / Engorde' }],
])('%s', (path, f, expected) => {
  expect(vetChatContext(path, f)).toEqual(expected);
});
