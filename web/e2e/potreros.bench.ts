// Prints the time to read a 50,000-entity DXF into the plan and draw one frame of it in headless
// Chromium, each beside its baseline (the DXF library's own read; the same lines on a bare
// canvas), and the time to save a large pasture document through the gateway beside loading it.
// Figures only; it never fails a run.
import { randomUUID } from 'node:crypto';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, it } from 'vitest';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary, startThrowawayCloud, type RunningCloud } from './harness/cloud';
import { serveHarnessPage, type HarnessPage } from './harness/harnessPage';
import { confirmedAccount } from './farm-harness/buildHarness';

const ENTITIES = 50_000;
const ROUNDS = 5;
// A save and a load take a tenth of a second each and vary more than the reads: more rounds.
const SAVE_ROUNDS = 11;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** A drawing of fence lines, polylines and wells, written here. */
function bigDxf(): string {
  const out: string[] = ['0', 'SECTION', '2', 'ENTITIES'];
  for (let i = 0; i < ENTITIES; i++) {
    const x = (i % 250) * 4;
    const y = Math.floor(i / 250) * 4;
    if (i % 3 === 0)
      out.push('0', 'LINE', '8', 'Cercas', '10', `${x}`, '20', `${y}`, '11', `${x + 3}`, '21', `${y + 2}`);
    else if (i % 3 === 1)
      out.push(
        '0',
        'LWPOLYLINE',
        '8',
        'Potreros',
        '90',
        '3',
        '10',
        `${x}`,
        '20',
        `${y}`,
        '10',
        `${x + 2}`,
        '20',
        `${y}`,
        '10',
        `${x + 2}`,
        '20',
        `${y + 2}`,
      );
    else out.push('0', 'CIRCLE', '8', 'Agua', '10', `${x + 1}`, '20', `${y + 1}`, '40', '1');
  }
  out.push('0', 'ENDSEC', '0', 'EOF');
  return out.join('\n');
}

let page: HarnessPage<null>;
let browser: Browser;
let cloud: RunningCloud | null = null;

beforeAll(async () => {
  page = await serveHarnessPage(fileURLToPath(new URL('./potreros-bench-harness/', import.meta.url)), false);
  browser = await launchBrowser();
  if (cloudBinary()) cloud = await startThrowawayCloud('http://127.0.0.1:9');
});
afterAll(async () => {
  await browser?.close();
  await page?.close();
  await cloud?.stop();
});

it('reads a 50,000-entity plan and draws one frame of it', async () => {
  const tab = await browser.context.newPage();
  await tab.goto(page.origin);
  await tab.waitForFunction(() => 'potrerosBench' in window);
  const text = bigDxf();
  const parse: number[] = [];
  const raw: number[] = [];
  const draw: number[] = [];
  const bare: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    raw.push((await tab.evaluate((t) => window.potrerosBench.parseRaw(t), text)).ms);
    const parsed = await tab.evaluate((t) => window.potrerosBench.parse(t), text);
    if (parsed.entities !== ENTITIES) throw new Error(`read ${parsed.entities} entities`);
    parse.push(parsed.ms);
    bare.push((await tab.evaluate(() => window.potrerosBench.drawBare())).ms);
    draw.push((await tab.evaluate(() => window.potrerosBench.draw())).ms);
  }
  console.log(`dxf library read, 50,000 entities: ${median(raw).toFixed(0)} ms`);
  console.log(
    `pasture plan read, 50,000 entities: ${median(parse).toFixed(0)} ms ratio ${(median(parse) / median(raw)).toFixed(2)} (aim <= 1.5)`,
  );
  console.log(`bare canvas lines, 50,000 entities: ${median(bare).toFixed(0)} ms`);
  console.log(
    `pasture map frame, 50,000 entities: ${median(draw).toFixed(0)} ms ratio ${(median(draw) / median(bare)).toFixed(2)} (aim <= 2)`,
  );
});

it.skipIf(!cloudBinary())('saves 200 pastures, 1,000 moves and 200 notes', async () => {
  const account = await confirmedAccount(cloud!, 'bench');
  const db = account.client;
  const made = await db.rpc('create_hacienda_with_check', { p_nombre: 'Llanos' });
  if (made.error) throw new Error(made.error.message);
  const farm = made.data as string;
  const potreros = Array.from({ length: 200 }, (_, i) => ({
    id: randomUUID(),
    nombre: `Potrero ${i}`,
    color: '#22c55e',
    polygon: [
      { x: i, y: 0 },
      { x: i + 1, y: 0 },
      { x: i + 1, y: 1 },
      { x: i, y: 1 },
    ],
    position: null,
    dxf_entity_ids: null,
    area_hectareas: null,
  }));
  const history = Array.from({ length: 1_000 }, (_, i) => ({
    id: randomUUID(),
    lote: 'Toros',
    potrero_origen_id: potreros[i % 200].id,
    potrero_destino_id: potreros[(i + 1) % 200].id,
    fecha: `2025-${String((i % 12) + 1).padStart(2, '0')}-01`,
    dias_en_potrero: i % 40,
  }));
  const markers = Array.from({ length: 200 }, (_, i) => ({
    id: `marcador_${1_700_000_000_000 + i}`,
    titulo: `Nota ${i}`,
    descripcion: null,
    icono: '📍',
    tipo: 'nota',
    estado: 'pendiente',
    fecha: null,
    position: { x: i, y: i },
    created_at: '2025-03-07T00:00:00.000Z',
  }));
  const document = { map_id: null, dxf_data: null, potreros, assignments: [], history, markers };
  const time = async (work: () => PromiseLike<{ error: unknown }>) => {
    const t0 = performance.now();
    const { error } = await work();
    if (error) throw new Error(JSON.stringify(error));
    return performance.now() - t0;
  };
  const load = () =>
    Promise.all(
      ['potrero_maps', 'potreros', 'potrero_assignments', 'potrero_rotation_history', 'potrero_markers'].map(
        (t) => db.from(t).select('*').eq('user_id', account.userId).eq('hacienda_id', farm),
      ),
    ).then((results) => ({ error: results.find((r) => r.error)?.error ?? null }));
  const saves: number[] = [];
  const loads: number[] = [];
  for (let round = 0; round < SAVE_ROUNDS; round++) {
    saves.push(
      await time(() => db.rpc('save_potrero_document', { p_hacienda_id: farm, p_document: document })),
    );
    loads.push(await time(load));
  }
  console.log(`pasture document load, 1,400 rows: ${median(loads).toFixed(0)} ms`);
  console.log(
    `pasture document save, 200 pastures + 1,000 moves + 200 notes: ${median(saves).toFixed(0)} ms ratio ${(median(saves) / median(loads)).toFixed(2)} (aim <= 3)`,
  );
});
