import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { buildPage } from './harness/buildPage';
import { cloudBinary, startThrowawayCloud, type RunningCloud } from './harness/cloud';
import { serveStatic, type StaticServer } from './harness/staticServer';
import { confirmedAccount } from './farm-harness/buildHarness';

type Account = Awaited<ReturnType<typeof confirmedAccount>>;

// What the fake model answers: a section the page draws, and markup that must stay text.
const HOSTILE = '<img src=x onerror="window.__vetChatRan = true">';
const ANSWER = `🔍 **Diagnóstico**\nRevise la temperatura del animal. ${HOSTILE}`;

/** A chat-completions service on 127.0.0.1 that answers every question the same way. */
function startFakeModel(questions: unknown[]): Promise<Server> {
  const server = createServer((req, res) => {
    let body = '';
    req.on('data', (chunk: Buffer) => (body += chunk.toString('utf8')));
    req.on('end', () => {
      questions.push(JSON.parse(body));
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ choices: [{ message: { role: 'assistant', content: ANSWER } }] }));
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

/** Signs in a new account and takes the setup wizard to its first farm. */
async function throughWizard(page: Page, origin: string, account: Account) {
  // The demo offer would open over the layout; these flows are about the data tools.
  await page.addInitScript((userId) => {
    localStorage.setItem(`demo-prompt-shown:${userId}:global`, 'true');
  }, account.userId);
  await page.goto(origin);
  await page.getByLabel('Email', { exact: true }).fill(account.email);
  await page.getByLabel('Contraseña', { exact: true }).fill(account.password);
  await page.getByRole('button', { name: 'Iniciar Sesión' }).click();
  await page.getByLabel('Nombre de tu finca').fill('Hato Respaldo');
  await page.getByRole('button', { name: 'Continuar' }).click();
  await page.getByRole('button', { name: /Ceba \/ Carne/ }).click();
  await page.getByTestId('main-layout').waitFor();
}

// The page built against its own gateway, whose assistant asks a fake model service.
describe.skipIf(!cloudBinary())('the data panel and the assistant against the local cloud', () => {
  const questions: unknown[] = [];
  let model: Server;
  let site: StaticServer;
  let outDir: string;
  let cloud: RunningCloud | null = null;
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    model = await startFakeModel(questions);
    const modelUrl = `http://127.0.0.1:${(model.address() as AddressInfo).port}/v1/chat/completions`;
    outDir = await mkdtemp(join(tmpdir(), 'corralix-datapanel-'));
    site = await serveStatic(outDir);
    cloud = await startThrowawayCloud(site.origin, ['--model-service-url', modelUrl]);
    if (!cloud) throw new Error('the local cloud did not start');
    await buildPage({
      outDir,
      cloudUrl: cloud.url,
      cloudKey: cloud.key,
      webEditionUrl: `${site.origin}/`,
    });
    const account = await confirmedAccount(cloud, 'respaldo');
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await throughWizard(page, site.origin, account);
  }, 240_000);

  afterAll(async () => {
    await browser?.close();
    await cloud?.stop();
    await site?.close();
    await new Promise((resolve) => model?.close(resolve));
    if (outDir) await rm(outDir, { recursive: true, force: true });
  });

  it('downloads a backup with a success line, and importing that file shows the detail lines', async () => {
    await page.getByRole('button', { name: 'Ajustes' }).first().click();
    await page
      .getByRole('navigation', { name: 'Secciones de configuración' })
      .getByRole('button', { name: 'Datos' })
      .click();
    const panel = page.getByTestId('data-panel');
    await panel.waitFor();

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      panel.getByRole('button', { name: 'Descargar Backup' }).click(),
    ]);
    const exportStatus = panel.getByTestId('export-result');
    await exportStatus.waitFor();
    const name = download.suggestedFilename();
    expect(name).toMatch(/^corralixcloud_backup_\d{4}-\d{2}-\d{2}\.json$/);
    await expect(exportStatus.textContent()).resolves.toBe(`✅ Backup descargado: ${name}`);
    await expect(exportStatus.getAttribute('data-ok')).resolves.toBe('true');
    const file = join(outDir, name);
    await download.saveAs(file);
    expect(JSON.parse(await readFile(file, 'utf8'))).toBeTypeOf('object');

    await panel.getByTestId('import-file').setInputFiles(file);
    const importStatus = panel.getByTestId('import-result');
    await importStatus.getByText('📊 Detalles:').waitFor();
    const lines = ((await importStatus.textContent()) ?? '').split('\n');
    expect(lines[0]).toMatch(/^✅/);
    expect(lines.filter((l) => l.startsWith('• ')).map((l) => l.replace(/: \d+$/, ''))).toEqual([
      '• Ventas',
      '• Tratamientos',
      '• Movimientos',
      '• Nacimientos',
      '• Personal',
      '• Nómina',
      '• Compradores',
      '• Actividades',
      '• Ceba Lotes',
      '• Ceba Animales',
      '• Ceba Pesajes',
      '• Ceba Ventas',
      '• Tratamientos Activos',
    ]);
    await panel.evaluate((el) => (el.scrollTop = 0));
    await page.screenshot({ path: join(artifactsDir(), 'data-panel.png') });
  });

  it('outside the desktop application the spreadsheet run is disabled and says why', async () => {
    const panel = page.getByTestId('data-panel');
    const run = panel.getByRole('button', { name: 'Respaldo Completo' });
    await run.waitFor();
    await expect(run.isDisabled()).resolves.toBe(true);
    await expect(panel.getByTestId('sheets-desktop-only').textContent()).resolves.toBe(
      'La exportación a Google Sheets necesita la aplicación de escritorio de Corralix.',
    );
    await expect(panel.getByTestId('sheets-run-status').count()).resolves.toBe(0);
  });

  it('the floating button opens the assistant; an answer with markup shows as text and never runs', async () => {
    await page.keyboard.press('Escape');
    await page.getByTestId('data-panel').waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Asistente Veterinario IA' }).click();
    const dialog = page.getByRole('dialog', { name: /Asistente Veterinario/ });
    await dialog
      .getByPlaceholder('Escribe tu consulta veterinaria...')
      .fill('¿Qué hago si una vaca tiene fiebre?');
    await dialog.getByRole('button', { name: 'Enviar' }).click();

    const answer = dialog.getByTestId('vet-chat-answer');
    await answer.getByText(HOSTILE, { exact: false }).waitFor();
    await expect(answer.locator('img').count()).resolves.toBe(0);
    await expect(page.evaluate(() => (window as { __vetChatRan?: boolean }).__vetChatRan)).resolves.toBe(
      undefined,
    );
    await expect(answer.locator('[data-section]').first().getAttribute('data-section')).resolves.toBe(
      'Diagnóstico',
    );
    // The gateway put the user's question last in what it asked the model.
    expect(questions).toHaveLength(1);
    const sent = questions[0] as { messages: { role: string; content: string }[] };
    expect(sent.messages.at(-1)).toEqual({ role: 'user', content: '¿Qué hago si una vaca tiene fiebre?' });
    await page.screenshot({ path: join(artifactsDir(), 'vet-chat.png') });
  });
});
