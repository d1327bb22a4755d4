// Sales and buyers, one account against another: neither reads nor changes the other's sales,
// buyers or price rules, nor takes over a sale by its id, and the buyers' save function refuses
// the other's farm.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { cloudBinary, must, type FarmCloud, type FarmUser } from './farmCloud';
import { refusalCases, startTwoFarms, type Attempt } from './isolationCases';

const TABLES = ['sales', 'buyers', 'buyer_pricing'] as const;

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let beto: FarmUser;
const her = { farm: '', sale: '', buyer: '' };
const his = { farm: '' };

beforeAll(async () => {
  const started = await startTwoFarms();
  if (!started) return;
  ({ cloud, ana, beto, herFarm: her.farm, hisFarm: his.farm } = started);
  const [sale] = await must(
    ana.client
      .from('sales')
      .insert({ hacienda_id: her.farm, fecha_inicio: '2025-03-01', fecha_cierre: '2025-03-07', litros: 700 })
      .select('id'),
  );
  her.sale = sale.id;
  await must(
    ana.client.rpc('save_buyers_with_pricing', {
      p_hacienda_id: her.farm,
      p_buyers: [{ name: 'Lácteos Zulia', vaca: [{ tipo: 'USD Efectivo', precio: 0.5, porcentaje: 100 }], bufala: [] }],
    }),
  );
  const [buyer] = await must(ana.client.from('buyers').select('id'));
  her.buyer = buyer.id;
}, 120_000);
afterAll(async () => cloud?.stop());

const attempts: (() => Attempt)[] = [
  () => ({
    name: 'change her sale',
    run: (c) => c.from('sales').update({ litros: 1 }).eq('id', her.sale).select(),
    refused: 'no rows',
  }),
  () => ({
    name: 'delete her sale',
    run: (c) => c.from('sales').delete().eq('id', her.sale).select(),
    refused: 'no rows',
  }),
  () => ({
    name: 'take over her sale id in his farm',
    run: (c) => c.from('sales').insert({ id: her.sale, hacienda_id: his.farm, litros: 1 }).select(),
  }),
  () => ({
    name: 'upsert over her sale id',
    run: (c) => c.from('sales').upsert({ id: her.sale, hacienda_id: his.farm, litros: 1 }).select(),
  }),
  () => ({
    name: 'put a sale into her farm',
    run: (c) => c.from('sales').insert({ hacienda_id: her.farm, litros: 1 }),
    refused: { code: '42501' },
  }),
  () => ({
    name: 'rename her buyer',
    run: (c) => c.from('buyers').update({ name: 'Mío' }).eq('id', her.buyer).select(),
    refused: 'no rows',
  }),
  () => ({
    name: 'delete her buyer',
    run: (c) => c.from('buyers').delete().eq('id', her.buyer).select(),
    refused: 'no rows',
  }),
  () => ({
    name: 'add a rule to her buyer',
    run: (c) =>
      c.from('buyer_pricing').insert({ buyer_id: her.buyer, milk_type: 'vaca', tipo: 'USD Efectivo', precio: 9 }),
    refused: { code: '42501' },
  }),
  () => ({
    name: 'delete her buyer’s rules',
    run: (c) => c.from('buyer_pricing').delete().eq('buyer_id', her.buyer).select(),
    refused: 'no rows',
  }),
  () => ({
    name: 'save buyers into her farm',
    run: (c) =>
      c.rpc('save_buyers_with_pricing', {
        p_hacienda_id: her.farm,
        p_buyers: [{ name: 'Lácteos Zulia', vaca: [], bufala: [] }],
      }),
    refused: { code: '42501' },
  }),
];

describe.skipIf(!cloudBinary())('sales and buyers of one account against another', () => {

  it('he reads none of her price rules', async () => {
    expect(await must(beto.client.from('buyer_pricing').select('*'))).toEqual([]);
  });

  refusalCases(() => ({ owner: ana, other: beto }), {
    readable: ['sales', 'buyers'],
    watched: TABLES,
    attempts,
  });

  it('his own buyer of the same name stays his', async () => {
    await must(
      beto.client.rpc('save_buyers_with_pricing', {
        p_hacienda_id: his.farm,
        p_buyers: [{ name: 'Lácteos Zulia', vaca: [], bufala: [] }],
      }),
    );
    expect(await must(beto.client.from('buyers').select('name, hacienda_id'))).toEqual([
      { name: 'Lácteos Zulia', hacienda_id: his.farm },
    ]);
    expect(await must(ana.client.from('buyer_pricing').select('precio'))).toEqual([{ precio: 0.5 }]);
  });
});
