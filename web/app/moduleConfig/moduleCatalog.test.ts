import { expect, it } from 'vitest';
import { ALL_MODULE_IDS, normalizeEnabledModules, selectionFromRow } from './moduleCatalog';
import { SETUP_PRESETS } from '../setup/setupPresets';

it.each([
  ['a missing list loads as every module', { enabled_modules: null }, ALL_MODULE_IDS.length],
  ['an empty list loads as the seven always-enabled modules', { enabled_modules: [] }, 7],
  ['a list that is not a list loads as every module', { enabled_modules: 'sales' }, ALL_MODULE_IDS.length],
  ['non-text entries are dropped, unknown ids kept', { enabled_modules: ['sales', 7, 'ghost'] }, 9],
])('%s', (_, row, length) => {
  expect(selectionFromRow(row).enabled_modules).toHaveLength(length);
});

it('normalising appends what is missing and never removes or merges', () => {
  expect(normalizeEnabledModules(['tracer', 'sales', 'sales'])).toEqual([
    'tracer',
    'sales',
    'sales',
    'supplies',
    'activities',
    'genealogy',
    'reproduction',
    'weaning',
    'milk_weighing',
  ]);
});

it('the beef preset stores thirteen modules and the dairy preset its twelve', () => {
  const size = (id: string) =>
    normalizeEnabledModules(SETUP_PRESETS.find((p) => p.id === id)!.modules).length;
  expect([size('beef'), size('dairy'), size('mixed')]).toEqual([13, 12, 16]);
});
