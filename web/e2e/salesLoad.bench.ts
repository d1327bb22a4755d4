// Prints how long the sales screen takes to load 20,000 sales and show their first page in
// headless Chromium, beside the gateway's own time for the same list request from Node.
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startSalesHarness, type SalesHarness } from './sales-harness/buildHarness';

const SALES = 20_000;
const ROUNDS = 5;

let harness: SalesHarness;
let browser: Browser;
let page: Page;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

beforeAll(async () => {
  if (!cloudBinary()) return;
  harness = (await startSalesHarness())!;
  browser = await launchBrowser(
    { width: 1280, height: 900 },
    { locale: 'es-VE', timezoneId: 'America/Caracas' },
  );
  // No rate service is reached: the widget gets zeros at once and the screen does not wait on it.
  await browser.context.route(/\/(v1\/(dolares|euros)\/\w+|v4\/latest\/USD)$/, (route) =>
    route.fulfill({ status: 503, body: '' }),
  );
  page = await browser.context.newPage();
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

it.skipIf(!cloudBinary())(
  'load 20,000 sales and show the first page: page and gateway',
  async () => {
    const { client, userId, email, password } = await confirmedAccount(harness.cloud, 'ventas-bench');
    const created = await client.rpc('create_hacienda_with_check', { p_nombre: 'Lechería grande' });
    if (created.error) throw new Error(created.error.message);
    const farm = created.data as string;
    // Every sale starts in the current year, so the screen's first page is full. A thousand rows a
    // request: the sanitizer build of the gateway drops much larger bodies on a busy machine.
    const year = new Date().getFullYear();
    for (let i = 0; i < SALES; i += 1000) {
      const rows = Array.from({ length: 1000 }, (_, j) => {
        const day = `${year}-${String(((i + j) % 12) + 1).padStart(2, '0')}-${String(((i + j) % 28) + 1).padStart(2, '0')}`;
        return {
          hacienda_id: farm,
          fecha_inicio: day,
          fecha_cierre: day,
          litros: 500 + ((i + j) % 300),
          tipo: (i + j) % 3 ? 'Vaca' : 'Bufala',
          precio_usd: 0.45,
          tasa_bcv: 36.5,
          tasa_p2p: 45.2,
        };
      });
      const { error } = await client.from('sales').insert(rows);
      if (error) throw new Error(error.message);
    }

    const gatewayMs: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      const t0 = performance.now();
      const { data, error } = await client
        .from('sales')
        .select(
          'id, fecha_inicio, fecha_cierre, litros, tipo, precio_cop, precio_usd, tasa_bcv, tasa_p2p, tasa_cop',
        )
        .eq('user_id', userId)
        .is('deleted_at', null)
        .eq('hacienda_id', farm)
        .order('fecha_cierre', { ascending: false })
        .range(0, SALES - 1);
      gatewayMs.push(performance.now() - t0);
      if (error || data?.length !== SALES)
        throw new Error(`gateway answered ${error?.message ?? data?.length}`);
    }

    await page.goto(harness.origin);
    await page.getByText('Sin sesión').waitFor();
    await page.evaluate(([e, p]) => window.salesHarness.signIn(e, p), [email, password]);
    await page.getByText(`${SALES} registros`).waitFor();
    const pageMs: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      // Each round starts from a fresh page: the session is kept, the list cache is not.
      const t0 = performance.now();
      await page.reload();
      await page.getByText(`${SALES} registros`).waitFor();
      await page.getByRole('table', { name: 'Tabla de ventas' }).getByRole('row').nth(25).waitFor();
      pageMs.push(performance.now() - t0);
    }

    const gateway = median(gatewayMs);
    const shown = median(pageMs);
    console.log(
      [
        `sales load benchmark (${SALES} sales, median of ${ROUNDS})`,
        `  gateway list request (Node):                  ${gateway.toFixed(1)} ms`,
        `  page reload to first page shown (Chromium):  ${shown.toFixed(1)} ms  (${(shown / gateway).toFixed(2)}x the gateway)`,
      ].join('\n'),
    );
    console.log(
      `sales load, ${SALES} sales to the first page: ${shown.toFixed(1)} ms ratio ${(shown / gateway).toFixed(2)} (aim -)`,
    );
  },
  300_000,
);
