import { beforeEach, expect, it } from 'vitest';
import { loadModuleOrder, saveModuleOrder } from './moduleOrder';

const items = ['sales', 'health', 'inventory', 'weaning'].map((id) => ({ id }));
const ids = (list: { id: string }[]) => list.map((i) => i.id);

beforeEach(() => localStorage.clear());

it.each([
  ['nothing stored', null, ['sales', 'health', 'inventory', 'weaning']],
  [
    'stored ids first, the rest in given order, unknown ids ignored',
    '["weaning","ghost","health"]',
    ['weaning', 'health', 'sales', 'inventory'],
  ],
  ['a value that is not JSON', '{not json', ['sales', 'health', 'inventory', 'weaning']],
  ['JSON that is not a list', '{"weaning":1}', ['sales', 'health', 'inventory', 'weaning']],
  [
    'repeated and non-text entries',
    '[3,"inventory","inventory",null]',
    ['inventory', 'sales', 'health', 'weaning'],
  ],
])('%s', (_, stored, expected) => {
  if (stored !== null) localStorage.setItem('corralix_module_order:u1', stored);
  expect(ids(loadModuleOrder('u1', items))).toEqual(expected);
});

it('the order is kept per user, and without a user neither read nor written', () => {
  saveModuleOrder('u1', [...items].reverse());
  saveModuleOrder(null, items);
  expect(ids(loadModuleOrder('u1', items))).toEqual(['weaning', 'inventory', 'health', 'sales']);
  expect(ids(loadModuleOrder('u2', items))).toEqual(ids(items));
  expect(ids(loadModuleOrder(null, [...items].reverse()))).toEqual([
    'weaning',
    'inventory',
    'health',
    'sales',
  ]);
});
