// Prints how many stock changes per second 16 clients get through supply_update_stock (one
// conditional update and its movement, in one call), beside the same number of plain quantity
// updates of the item through the gateway. Figures only; it never fails a run.
import { randomUUID } from 'node:crypto';
import { afterAll, beforeAll, it } from 'vitest';
import type { SupabaseClient } from '@supabase/supabase-js';
import { cloudBinary, startThrowawayCloud, type RunningCloud } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';

const CLIENTS = 16;
const CHANGES = 1_600;
const ROUNDS = 3;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: RunningCloud | null = null;

beforeAll(async () => {
  if (cloudBinary()) cloud = await startThrowawayCloud('http://127.0.0.1:9');
});
afterAll(async () => cloud?.stop());

/** Runs `total` calls of `call` spread over `CLIENTS` workers; calls per second. */
async function perSecond(total: number, call: (i: number) => PromiseLike<{ error: unknown }>) {
  let next = 0;
  const t0 = performance.now();
  await Promise.all(
    Array.from({ length: CLIENTS }, async () => {
      while (next < total) {
        const { error } = await call(next++);
        if (error) throw new Error(JSON.stringify(error));
      }
    }),
  );
  return total / ((performance.now() - t0) / 1000);
}

it.skipIf(!cloudBinary())(
  'stock changes per second with 16 clients: the function against a plain update',
  async () => {
    const account = await confirmedAccount(cloud!, 'bench');
    const clients: SupabaseClient[] = [account.client];
    for (let i = 1; i < CLIENTS; i++) clients.push((await confirmedAccount(cloud!, `bench${i}`)).client);
    // One item per client, so the figure is the function's own cost and not one row's lock queue.
    const items: { client: SupabaseClient; farm: string; id: string }[] = [];
    for (const client of clients) {
      const made = await client.rpc('create_hacienda_with_check', { p_nombre: 'Bodega' });
      if (made.error) throw new Error(made.error.message);
      const id = randomUUID();
      const inserted = await client
        .from('supplies')
        .insert({ id, hacienda_id: made.data, name: 'Sal', quantity: 0 });
      if (inserted.error) throw new Error(inserted.error.message);
      items.push({ client, farm: made.data as string, id });
    }
    const viaFunction: number[] = [];
    const plain: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      plain.push(
        await perSecond(CHANGES, (i) => {
          const item = items[i % CLIENTS];
          return item.client.from('supplies').update({ quantity: i }).eq('id', item.id);
        }),
      );
      viaFunction.push(
        await perSecond(CHANGES, (i) => {
          const item = items[i % CLIENTS];
          return item.client.rpc('supply_update_stock', {
            p_movement_id: randomUUID(),
            p_supply_id: item.id,
            p_hacienda_id: item.farm,
            p_quantity: 1,
            p_type: 'IN',
            p_reason: 'Compra rápida',
          });
        }),
      );
    }
    const fn = median(viaFunction);
    const base = median(plain);
    console.log(`plain quantity update, 16 clients: ${base.toFixed(0)} changes/s`);
    console.log(
      `supply stock change, 16 clients: ${fn.toFixed(0)} changes/s ratio ${(fn / base).toFixed(2)} (aim >= 0.5)`,
    );
  },
);
