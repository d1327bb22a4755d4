// The farm trash through the page's client: the shapes the farm context reads (another
// account's refusals: farmCore.isolation.test.ts).
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, startWithTwoFarmers, type FarmCloud, type FarmUser } from './farmCloud';

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let home = '';
let away = '';

beforeAll(async () => {
  const started = await startWithTwoFarmers();
  if (!started) return;
  ({ cloud, ana } = started);
  home = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'Casa' }));
  away = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'Lejos' }));
  await must(
    ana.client.from('animals').insert([
      { user_id: ana.userId, hacienda_id: away, code: 'L-1' },
      { user_id: ana.userId, hacienda_id: away, code: 'L-2' },
    ]),
  );
}, 120_000);
afterAll(async () => cloud?.stop());

describe.skipIf(!cloudBinary())('the farm trash', () => {
  it('previews, trashes, lists and restores a farm with its animals', async () => {
    expect(await must(ana.client.rpc('hacienda_delete_preview', { p_hacienda_id: away }))).toEqual({
      animals: 2,
    });
    await must(ana.client.rpc('delete_hacienda_cascade', { p_hacienda_id: away }));
    const farms = await must(ana.client.from('haciendas').select('id').is('deleted_at', null));
    expect(farms).toEqual([{ id: home }]);
    expect(await must(ana.client.from('animals').select('code'))).toEqual([]);
    const trash = await must(ana.client.rpc('list_hacienda_trash'));
    expect(trash).toEqual([
      {
        hacienda_id: away,
        nombre: 'Lejos',
        deleted_at: expect.any(String),
        row_count: 2,
        days_remaining: 30,
      },
    ]);
    expect(await must(ana.client.rpc('restore_hacienda_cascade_v2', { p_hacienda_id: away }))).toMatchObject({
      success: true,
    });
    expect((await must(ana.client.from('animals').select('code').order('code'))).map((a) => a.code)).toEqual([
      'L-1',
      'L-2',
    ]);
  });

  it('purges only from the trash, and then for good', async () => {
    const { error } = await ana.client.rpc('purge_hacienda_cascade', {
      p_hacienda_id: away,
    });
    expect(error?.code).toBe('23514');
    await must(ana.client.rpc('delete_hacienda_cascade', { p_hacienda_id: away }));
    await must(ana.client.rpc('purge_hacienda_cascade', { p_hacienda_id: away }));
    expect(await must(ana.client.rpc('list_hacienda_trash'))).toEqual([]);
    const again = await ana.client.rpc('restore_hacienda_cascade_v2', {
      p_hacienda_id: away,
    });
    expect(again.error?.code).toBe('42501');
  });
});
