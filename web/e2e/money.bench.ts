// Prints the expenses tab's load and sums of 20,000 expenses in headless Chromium beside one plain
// select of the same rows through the same gateway, and process_payroll_payment for an employee
// with 50 open loans beside a plain one-row update. Figures only; it never fails a run.
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startMoneyHarness, type MoneyHarness } from './money-harness/buildHarness';

const EXPENSES = 20_000;
const LOANS = 50;
const ROUNDS = 3;
const CALLS = 21;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let harness: MoneyHarness | null = null;
let browser: Browser | null = null;
let page: Page;
let db: SupabaseClient;
let account: { email: string; password: string };
let farm = '';

async function must<T>(request: PromiseLike<{ data: T; error: unknown }>): Promise<T> {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data;
}

async function timed(run: () => PromiseLike<unknown>): Promise<number> {
  const start = performance.now();
  await run();
  return performance.now() - start;
}

beforeAll(async () => {
  if (!cloudBinary()) return;
  harness = await startMoneyHarness();
  if (!harness) return;
  const made = await confirmedAccount(harness.cloud, 'bench');
  db = made.client;
  account = made;
  farm = await must(db.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }));
  const now = new Date();
  const month = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}`;
  for (let start = 0; start < EXPENSES; start += 2_000) {
    const rows = Array.from({ length: 2_000 }, (_, i) => ({
      hacienda_id: farm,
      date: `${month}-${String(1 + ((start + i) % 28)).padStart(2, '0')}`,
      category: ['alimentacion', 'nomina', 'combustible', 'otros'][(start + i) % 4],
      description: `Gasto ${start + i}`,
      currency: 'USD_P2P',
      amount_original: 1,
      amount_usd_p2p: 1,
      expense_type: (start + i) % 3 === 0 ? 'fijo' : 'variable',
      recurrence: 'mensual',
      payment_status: (start + i) % 5 === 0 ? 'pendiente' : 'pagado',
    }));
    await must(db.from('expenses').insert(rows));
  }
  browser = await launchBrowser({ width: 1280, height: 900 });
  page = await browser.context.newPage();
  await page.goto(`${harness.origin}/?view=expenses&rates=40,50,4000`);
  await page.getByText('Sin sesión').waitFor();
  await page.evaluate(([e, p]) => window.moneyHarness.signIn(e, p), [account.email, account.password]);
  await page.getByText(`${EXPENSES} gastos`, { exact: true }).waitFor({ timeout: 120_000 });
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

it('prints the load and sums of 20,000 expenses and a payroll payment over 50 loans', async () => {
  if (!harness) return;
  const tab: number[] = [];
  const plain: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    plain.push(
      await timed(async () => {
        const rows = await must(
          db
            .from('expenses')
            .select('*')
            .eq('hacienda_id', farm)
            .order('date', { ascending: false })
            .range(0, EXPENSES - 1),
        );
        if (rows?.length !== EXPENSES) throw new Error(`${rows?.length} rows`);
      }),
    );
    tab.push(
      await timed(async () => {
        await page.reload();
        await page.getByText(`${EXPENSES} gastos`, { exact: true }).waitFor({ timeout: 120_000 });
      }),
    );
  }
  const [t, p] = [median(tab), median(plain)];
  console.log(`plain select of ${EXPENSES} expenses: ${p.toFixed(0)} ms`);
  console.log(
    `expenses tab, ${EXPENSES} expenses loaded and summed in Chromium: ${t.toFixed(0)} ms ratio ${(t / p).toFixed(2)} (aim < 4)`,
  );

  const employee = (
    (await must(
      db
        .from('personnel')
        .insert({ hacienda_id: farm, nombre: 'Banco', cargo: 'Ordeñador', salario_cop: 100_000_000 })
        .select('id'),
    )) as { id: string }[]
  )[0].id;
  await must(
    db.from('loans').insert(
      Array.from({ length: LOANS }, (_, i) => ({
        hacienda_id: farm,
        personnel_id: employee,
        fecha: `2025-01-${String(1 + (i % 28)).padStart(2, '0')}`,
        monto_original: 100_000,
        monto_pendiente: 100_000,
      })),
    ),
  );
  // Each call edits the same entry: it gives back the 50 repayments of the last one and makes them again.
  const pay = () =>
    must(
      db.rpc('process_payroll_payment', {
        p_personnel_id: employee,
        p_periodo: '2025-03-01_2025-03-14',
        p_fecha_pago: '2025-03-15',
        p_dias_no_trabajados: 0,
        p_abono_prestamo: LOANS * 50_000,
        p_notas: '',
      }),
    );
  await pay();
  const calls: number[] = [];
  const updates: number[] = [];
  for (let i = 0; i < CALLS; i++) {
    calls.push(await timed(pay));
    updates.push(
      await timed(() =>
        must(
          db
            .from('personnel')
            .update({ documento: `V-${i}` })
            .eq('id', employee),
        ),
      ),
    );
  }
  const [c, u] = [median(calls), median(updates)];
  console.log(`plain one-row update: ${u.toFixed(1)} ms`);
  console.log(
    `process_payroll_payment over ${LOANS} open loans: ${c.toFixed(1)} ms ratio ${(c / u).toFixed(2)} (aim < 10)`,
  );
});
