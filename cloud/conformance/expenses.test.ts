// @vitest-environment jsdom
// The page's expenses service, unchanged, against a real local cloud.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { cloudBinary, must, newFarmUser, startFarmCloud, type FarmCloud, type FarmUser } from './farmCloud';

const active = vi.hoisted(() => ({ client: null as unknown }));
vi.mock('../../web/core/supabase', () => ({
  get supabase() {
    return active.client;
  },
}));

import { setHaciendasLoadState, writeActiveHaciendaId } from '../../web/core/serviceContext';
import {
  checkOverdueExpenses,
  deleteExpense,
  loadExpenses,
  markExpensePaid,
  registerPartialPayment,
  saveExpense,
} from '../../web/modules/SalesModule/expenses/expensesService';
import type { Expense } from '../../web/modules/SalesModule/expenses/expenseTypes';

let cloud: FarmCloud | null = null;
let ana: FarmUser;
let farm = '';
const rates = { bcv: 40, p2p: 50, cop: 4_000 };

beforeAll(async () => {
  if (!cloudBinary()) return;
  cloud = await startFarmCloud();
  if (!cloud) return;
  ana = await newFarmUser(cloud, 'ana');
  farm = await must(ana.client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
  setHaciendasLoadState('populated');
}, 120_000);
afterAll(async () => cloud?.stop());
beforeEach(() => {
  active.client = ana?.client;
  if (ana) writeActiveHaciendaId(ana.userId, farm);
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllEnvs();
});

const base = (over: Partial<Expense>): Expense => ({
  date: '2025-03-01',
  category: 'alimentacion',
  description: 'Melaza',
  ...over,
});

describe.skipIf(!cloudBinary())('the expenses service against the local cloud', () => {
  it('stores 1,000 Bs at p2p 50 as 20 $ with the rates of the day, and a paid one as paid', async () => {
    const saved = await saveExpense(
      base({ currency: 'BS', amount_original: 1_000, amount_cop: 0, payment_status: 'pendiente' }),
      rates,
    );
    expect(saved).toMatchObject({
      currency: 'BS',
      amount_usd_p2p: 20,
      tasa_p2p_at_save: 50,
      tasa_euro_at_save: null,
      triage_level: 'supervivencia',
      payment_status: 'pendiente',
      amount_paid: 0,
      amount_paid_usd_p2p: null,
      recurrence: 'unico',
    });
    const zeroPaid = await saveExpense(
      base({ currency: 'BS', amount_original: 1_000, amount_cop: 0, payment_status: 'pendiente', amount_paid: 0 }),
      rates,
    );
    expect(zeroPaid).toMatchObject({ amount_paid: 0, amount_paid_usd_p2p: 0 });
    const paid = await saveExpense(base({ currency: 'USD_P2P', amount_original: 30, amount_paid: 3 }), rates);
    expect(paid).toMatchObject({ payment_status: 'pagado', amount_paid: 30, amount_paid_usd_p2p: 30 });
    const edited = await saveExpense({ ...paid, category: 'nomina', triage_level: 'crecimiento' }, rates);
    expect(edited).toMatchObject({ id: paid.id, triage_level: 'operacional' });
  });

  it.each([
    [60, 'pagado', 100],
    [30, 'parcial', 80],
  ])('a payment of %d on 100 with 50 paid leaves it %s with %d paid', async (now, status, total) => {
    const e = await saveExpense(
      base({ currency: 'USD_P2P', amount_original: 100, payment_status: 'parcial', amount_paid: 50 }),
      rates,
    );
    const after = await registerPartialPayment(e.id!, now, rates);
    expect(after).toMatchObject({ payment_status: status, amount_paid: total, amount_paid_usd_p2p: total });
  });

  it('pays the whole of an older peso row, and refuses an id that is not there', async () => {
    const [row] = await must(
      ana.client
        .from('expenses')
        .insert({ hacienda_id: farm, category: 'otros', description: 'Antiguo', amount_cop: 8_000, payment_status: 'pendiente' })
        .select('id'),
    );
    const after = await markExpensePaid((row as { id: string }).id, rates);
    expect(after).toMatchObject({ payment_status: 'pagado', amount_paid: 8_000, amount_paid_usd_p2p: 2 });
    await expect(markExpensePaid('no-existe', rates)).rejects.toThrow('Ese gasto ya no existe.');
  });

  it("marks overdue by the farm's own date: yesterday's due date, never today's, also at 21:00 in UTC−4", async () => {
    vi.stubEnv('TZ', 'America/Caracas');
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2025-03-11T01:00:00Z')); // 10 March, 21:00 in Caracas
    const yesterday = await saveExpense(base({ amount_cop: 1, payment_status: 'pendiente', due_date: '2025-03-09' }));
    const today = await saveExpense(base({ amount_cop: 1, payment_status: 'pendiente', due_date: '2025-03-10' }));
    const partial = await saveExpense(base({ amount_cop: 2, payment_status: 'parcial', amount_paid: 1, due_date: '2025-03-01' }));
    expect(await checkOverdueExpenses()).toBeGreaterThanOrEqual(1);
    const status = async (id: string) =>
      ((await must(ana.client.from('expenses').select('payment_status').eq('id', id))) as { payment_status: string }[])[0]
        .payment_status;
    expect(await status(yesterday.id!)).toBe('vencido');
    expect(await status(today.id!)).toBe('pendiente');
    expect(await status(partial.id!)).toBe('parcial');
  });

  it('loads newest first and deletes', async () => {
    const older = await saveExpense(base({ date: '2020-01-01', amount_cop: 1 }));
    const list = await loadExpenses();
    expect(list.at(-1)?.id).toBe(older.id);
    expect(list.map((e) => e.date)).toEqual([...list.map((e) => e.date)].sort().reverse());
    await deleteExpense(older.id!);
    expect((await loadExpenses()).some((e) => e.id === older.id)).toBe(false);
  });
});
