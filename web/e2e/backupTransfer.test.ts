// The backup through the data panel, as a farmer uses it: the download shows its progress and
// gives the whole farm, and the same file restores it, showing the upload and the apply.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { openDataPanel } from './harness/dataPanel';
import { launchBrowser, type Browser } from './harness/browser';
import { signIn, throughWizard } from './harness/signIn';
import type { RunningCloud } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';

const cloud = inject('cloud') as unknown as RunningCloud | null;
const origin = inject('pageOrigin');

const SALES = 3000;

/** Keeps every text the panel's progress lines show, however briefly. */
async function recordProgress(page: Page) {
  await page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { progressSeen: string[] }).progressSeen = seen;
    new MutationObserver(() => {
      for (const el of document.querySelectorAll('[data-testid$="-progress"]')) {
        const text = el.textContent ?? '';
        if (seen.at(-1) !== text) seen.push(text);
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

const progressSeen = (page: Page) =>
  page.evaluate(() => (window as unknown as { progressSeen: string[] }).progressSeen.splice(0));

describe.skipIf(!cloud)('the backup through the data panel', () => {
  let outDir: string;
  let browser: Browser;
  let page: Page;
  let account: Awaited<ReturnType<typeof confirmedAccount>>;

  beforeAll(async () => {
    outDir = await mkdtemp(join(tmpdir(), 'corralix-backup-transfer-'));
    account = await confirmedAccount(cloud!, 'traslado');
    browser = await launchBrowser();
    page = await browser.context.newPage();
    // The demo offer would open over the layout; this flow is about the backup.
    await page.addInitScript((userId) => {
      localStorage.setItem(`demo-prompt-shown:${userId}:global`, 'true');
    }, account.userId);
    await page.goto(origin);
    await signIn(page, account);
    await throughWizard(page, 'Hato Traslado');
  });

  afterAll(async () => {
    await browser?.close();
    if (outDir) await rm(outDir, { recursive: true, force: true });
  });

  it('downloads the farm with progress shown, and the same file restores it with the upload and the apply shown', async () => {
    const [farm] = (await account.client.from('haciendas').select('id')).data as { id: string }[];
    const sales = Array.from({ length: SALES }, (_, i) => ({
      hacienda_id: farm.id,
      fecha_inicio: '2026-01-01',
      fecha_cierre: '2026-01-07',
      litros: i + 1,
      tipo: 'Vaca',
      precio_cop: 1500,
      precio_usd: 0.4,
    }));
    for (let i = 0; i < SALES; i += 1000) {
      const { error } = await account.client.from('sales').insert(sales.slice(i, i + 1000));
      expect(error).toBeNull();
    }
    const count = async () =>
      (
        await account.client
          .from('sales')
          .select('id', { count: 'exact', head: true })
          .eq('hacienda_id', farm.id)
      ).count;

    const panel = await openDataPanel(page);
    await recordProgress(page);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      panel.getByRole('button', { name: 'Descargar Backup' }).click(),
    ]);
    const exportStatus = panel.getByTestId('export-result');
    await exportStatus.getByText(/^✅ Backup descargado: corralixcloud_backup_/).waitFor();
    const exporting = await progressSeen(page);
    expect(exporting.length).toBeGreaterThan(0);
    expect(exporting.every((t) => /^Exportando… \d+ % \([\d.]+ de [\d.]+ registros\)$/.test(t))).toBe(true);
    await expect(panel.getByTestId('export-progress').count()).resolves.toBe(0);
    const file = join(outDir, download.suggestedFilename());
    await download.saveAs(file);
    const doc = JSON.parse(await readFile(file, 'utf8')) as { sales: unknown[] };
    expect(doc.sales).toHaveLength(SALES);

    // The farm loses its sales; the file brings them back.
    const { error } = await account.client.from('sales').delete().eq('hacienda_id', farm.id);
    expect(error).toBeNull();
    expect(await count()).toBe(0);
    await panel.getByTestId('import-file').setInputFiles(file);
    const importStatus = panel.getByTestId('import-result');
    await importStatus.getByText('📊 Detalles:').waitFor();
    expect(((await importStatus.textContent()) ?? '').split('\n')[0]).toMatch(
      new RegExp(`^✅ Importación completada: ${SALES} registros agregados`),
    );
    const importing = await progressSeen(page);
    expect(importing[0]).toMatch(/^Subiendo el archivo… \d+ %$/);
    expect(importing).toContain('Subiendo el archivo… 100 %');
    expect(importing.some((t) => t.startsWith('En cola…') || t.startsWith('Aplicando…'))).toBe(true);
    expect(await count()).toBe(SALES);
    await page.screenshot({ path: join(artifactsDir(), 'backup-transfer.png') });
  });
});
