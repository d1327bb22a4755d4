// Work days and calendar entries, one account against another: he reads none of her rows, and
// every write he tries with her ids or her farm is refused and leaves her rows as they were.
import { afterAll, beforeAll, describe, it } from 'vitest';
import { cloudBinary, must, type FarmCloud, type FarmUser } from './farmCloud';
import { expectNoRowsOf, expectRefusedAndUnchanged, startTwoFarms, type Attempt } from './isolationCases';

const TABLES = ['activities', 'calendar_entries'] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = { farm: '', activity: '', entry: '' };
let hisFarm = '';

beforeAll(async () => {
  const started = await startTwoFarms();
  if (!started) return;
  ({ cloud, ana, beto, herFarm: her.farm, hisFarm } = started);
  her.activity = (
    await must(
      ana.client
        .from('activities')
        .insert({
          hacienda_id: her.farm,
          date: '05/03/2025',
          title: 'Revisión de destete',
          tasks: [
            { id: 't1', description: 'Pesar', completed: false, priority: 'high', kind: 'weaning_review' },
          ],
          status: 'pending',
        })
        .select('id')
        .single(),
    )
  ).id;
  her.entry = (
    await must(
      ana.client
        .from('calendar_entries')
        .insert({ hacienda_id: her.farm, entry_date: '2025-03-05', format: 'note', title: 'Vaca 47 cojea' })
        .select('id')
        .single(),
    )
  ).id;
}, 120_000);
afterAll(async () => cloud?.stop());

const attempts = (): Attempt[] => [
  {
    name: 'an upsert of her work day under his own account',
    run: (db) =>
      db
        .from('activities')
        .upsert({ id: her.activity, hacienda_id: hisFarm, date: '06/03/2025', title: 'Mía' })
        .select(),
    refused: { code: '42501' },
  },
  {
    name: 'an upsert of her entry under his own account',
    run: (db) =>
      db
        .from('calendar_entries')
        .upsert({ id: her.entry, hacienda_id: hisFarm, entry_date: '2025-03-06', title: 'Mía' })
        .select(),
    refused: { code: '42501' },
  },
  {
    name: 'a work day in her farm',
    run: (db) => db.from('activities').insert({ hacienda_id: her.farm, date: '07/03/2025' }),
    refused: { code: '42501' },
  },
  {
    name: 'an entry under her account',
    run: (db) =>
      db.from('calendar_entries').insert({ user_id: ana.userId, entry_date: '2025-03-07', title: 'Suya' }),
    refused: { code: '42501' },
  },
  {
    name: 'an update of her work day',
    run: (db) => db.from('activities').update({ title: 'Cambiada' }).eq('id', her.activity).select(),
    refused: 'no rows',
  },
  {
    name: 'archiving her entry',
    run: (db) =>
      db
        .from('calendar_entries')
        .update({ archived_at: new Date().toISOString(), status: 'archived' })
        .eq('id', her.entry)
        .select(),
    refused: 'no rows',
  },
  {
    name: 'deleting her work day',
    run: (db) => db.from('activities').delete().eq('id', her.activity).select(),
    refused: 'no rows',
  },
  {
    name: 'deleting her entry',
    run: (db) => db.from('calendar_entries').delete().eq('id', her.entry).select(),
    refused: 'no rows',
  },
];

describe.skipIf(!cloudBinary())('work days and calendar entries of one account against another', () => {
  it.each(TABLES)('%s: he reads none of her rows', async (table) => {
    await expectNoRowsOf(beto.client, table, ana.userId);
  });

  it.each(attempts().map((a) => [a.name, a] as const))('%s is refused', async (name) => {
    const attempt = attempts().find((a) => a.name === name)!;
    await expectRefusedAndUnchanged(ana.client, beto.client, TABLES, attempt);
  });
});
