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
import { HOSTILE_MARKUP as HOSTILE, modelQuestions } from './harness/fakeModel';
import { confirmedAccount } from './farm-harness/buildHarness';

type Account = Awaited<ReturnType<typeof confirmedAccount>>;
type Question = { messages: { role: string; content: string }[] };

// The run's page and cloud, whose assistant asks the run's fake model service.
const cloud = inject('cloud') as unknown as RunningCloud | null;
const origin = inject('pageOrigin');
const questionsUrl = inject('modelQuestionsUrl');

/** What the cloud asked the model with `question` as the user's last words. */
async function askedWith(question: string): Promise<Question[]> {
  return ((await modelQuestions(questionsUrl)) as Question[]).filter(
    (q) => q.messages.at(-1)?.content === question,
  );
}

/** Signs in a new account and takes the setup wizard to its first farm. */
async function signedInWithFarm(page: Page, origin: string, account: Account) {
  // The demo offer would open over the layout; these flows are about the data tools.
  await page.addInitScript((userId) => {
    localStorage.setItem(`demo-prompt-shown:${userId}:global`, 'true');
  }, account.userId);
  await page.goto(origin);
  await signIn(page, account);
  await throughWizard(page, 'Hato Respaldo');
}

interface Asked {
  /** The body the page sent to the gateway. */
  sent: { message: string; history: { role: string }[]; clientContext: Record<string, string> };
  /** The instructions the gateway gave the model. */
  instructions: string;
}

/** Asks the open assistant a question and waits for its answer. */
async function ask(page: Page, question: string): Promise<Asked> {
  const dialog = page.getByRole('dialog', { name: /Asistente Veterinario/ });
  const answers = dialog.getByTestId('vet-chat-answer');
  const before = await answers.count();
  await dialog.getByPlaceholder('Escribe tu consulta veterinaria...').fill(question);
  const [request] = await Promise.all([
    page.waitForRequest((r) => r.url().endsWith('/functions/v1/vet-chat') && r.method() === 'POST'),
    dialog.getByRole('button', { name: 'Enviar' }).click(),
  ]);
  await answers.nth(before).waitFor();
  const model = (await askedWith(question)).at(-1)!;
  return {
    sent: request.postDataJSON() as Asked['sent'],
    instructions: model.messages.find((m) => m.role === 'system')?.content ?? '',
  };
}

// The run's page against the run's gateway, whose assistant asks the fake model service.
describe.skipIf(!cloud)('the data panel and the assistant against the local cloud', () => {
  let outDir: string;
  let browser: Browser;
  let page: Page;
  let account: Account;

  beforeAll(async () => {
    outDir = await mkdtemp(join(tmpdir(), 'corralix-datapanel-'));
    account = await confirmedAccount(cloud!, 'respaldo');
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await signedInWithFarm(page, origin, account);
  });

  afterAll(async () => {
    await browser?.close();
    if (outDir) await rm(outDir, { recursive: true, force: true });
  });

  it('downloads a backup with a success line, and importing that file again adds nothing and says so per list', async () => {
    const [farm] = (await account.client.from('haciendas').select('id')).data as { id: string }[];
    const added = await account.client.from('expenses').insert({
      hacienda_id: farm!.id,
      date: '2026-05-02',
      category: 'otros',
      description: 'Alambre',
      amount_cop: 50000,
    });
    expect(added.error).toBeNull();
    const panel = await openDataPanel(page);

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
    // The farm's own file: every row of it is already there.
    expect(lines.filter((l) => l.startsWith('• '))).toEqual([
      '• Gastos: 0 agregados, 1 ya estaban, 0 rechazados',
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
    // The gateway put the user's question last in what it asked the model, once.
    const asked = await askedWith('¿Qué hago si una vaca tiene fiebre?');
    expect(asked).toHaveLength(1);
    expect(asked[0].messages.at(-1)).toEqual({
      role: 'user',
      content: '¿Qué hago si una vaca tiene fiebre?',
    });
    await page.screenshot({ path: join(artifactsDir(), 'vet-chat.png') });
  });
  it('a declined clean-up deletes nothing; a confirmed one deletes what it counted, a second finds nothing, and the screens mount again once the settings close', async () => {
    const [farm] = (await account.client.from('haciendas').select('id')).data as { id: string }[];
    const sale = {
      hacienda_id: farm!.id,
      fecha_inicio: '2026-05-01',
      fecha_cierre: '2026-05-07',
      litros: 80,
      tipo: 'Vaca',
      precio_usd: 0.5,
      precio_cop: 0,
    };
    await account.client.from('sales').insert([sale, sale]);
    const sales = async () =>
      (
        await account.client
          .from('sales')
          .select('id', { count: 'exact', head: true })
          .eq('hacienda_id', farm!.id)
      ).count;
    // Whatever an earlier flow left open goes with a fresh load.
    await page.goto(origin);
    const panel = await openDataPanel(page);
    const layout = page.getByTestId('main-layout');
    // A mark on the layout goes away only when the farm's screens are mounted again.
    await layout.evaluate((el) => el.setAttribute('data-before-cleanup', ''));
    const deletes: string[] = [];
    page.on('request', (r) => {
      if (new URL(r.url()).pathname === '/rest/v1/rpc/cleanup_duplicates') deletes.push(r.url());
    });
    const confirmation = page.getByRole('dialog', { name: 'Eliminar Duplicados' });

    await panel.getByRole('button', { name: '🧹 Eliminar Duplicados' }).click();
    await confirmation.getByText('• Ventas: 1 de 2').waitFor();
    await confirmation.getByRole('button', { name: 'Cancelar' }).click();
    await confirmation.waitFor({ state: 'detached' });
    expect(deletes).toEqual([]);
    expect(await sales()).toBe(2);
    await expect(page.getByTestId('cleanup-notice').count()).resolves.toBe(0);
    await expect(page.getByText(/Limpieza completada|Error al limpiar/).count()).resolves.toBe(0);

    await panel.getByRole('button', { name: '🧹 Eliminar Duplicados' }).click();
    await confirmation.getByRole('button', { name: 'Eliminar 1' }).click();
    await panel.getByText('✅ Limpieza completada. Total eliminados: 1', { exact: true }).waitFor();
    await page.getByTestId('cleanup-notice').waitFor({ state: 'detached' });
    expect(deletes).toHaveLength(1);
    expect(await sales()).toBe(1);
    await expect(page.locator('[data-before-cleanup]').count()).resolves.toBe(1);

    await panel.getByRole('button', { name: '🧹 Eliminar Duplicados' }).click();
    await panel
      .getByText('✅ No hay duplicados: ningún registro se repite exactamente.', { exact: true })
      .waitFor();
    await expect(confirmation.count()).resolves.toBe(0);

    await page.keyboard.press('Escape');
    await page.locator('[data-before-cleanup]').waitFor({ state: 'detached' });
    await layout.waitFor();
  });

  it('the assistant is told the farm and the screen on each path, and the third question carries four messages', async () => {
    const [farm] = (await account.client.from('haciendas').select('id, nombre')).data as {
      id: string;
      nombre: string;
    }[];
    // The milk screen's introduction would open over the assistant on a first visit.
    await page.addInitScript((userId) => {
      localStorage.setItem(`tutorial-seen:${userId}:milk_weighing`, 'true');
    }, account.userId);
    await page.goto(origin);
    await page.getByTestId('main-layout').waitFor();
    await page.getByRole('button', { name: 'Asistente Veterinario IA' }).click();

    const cases = [
      ['#/', { activeModule: 'situation', activeModuleLabel: 'Resumen / Situation Room' }],
      ['#/milk_weighing', { activeModule: 'milk_weighing', activeModuleLabel: 'Pesaje de Leche' }],
      ['#/establo', { activeModule: 'establo' }],
    ] as const;
    for (const [index, [hash, screen]] of cases.entries()) {
      await page.evaluate((h) => (window.location.hash = h), hash);
      await expect.poll(() => new URL(page.url()).hash).toBe(hash);
      const { sent, instructions } = await ask(page, `Pregunta ${index + 1}`);
      expect(sent.clientContext).toEqual({ haciendaId: farm.id, haciendaName: farm.nombre, ...screen });
      expect(sent.message).toBe(`Pregunta ${index + 1}`);
      expect(sent.history.map((m) => m.role)).toEqual(
        ['user', 'assistant', 'user', 'assistant'].slice(0, 2 * index),
      );
      const shown = 'activeModuleLabel' in screen ? screen.activeModuleLabel : screen.activeModule;
      expect(instructions).toContain(`El usuario está en el módulo: ${shown}.`);
      expect(instructions).toContain('Datos actuales de la hacienda');
    }
  });

  it('a farm switch empties the conversation', async () => {
    const dialog = page.getByRole('dialog', { name: /Asistente Veterinario/ });
    await expect(dialog.locator('[data-role="user"]').count()).resolves.toBe(3);
    await dialog.getByRole('button', { name: 'Cerrar' }).click();
    await dialog.waitFor({ state: 'detached' });

    await account.client.rpc('create_hacienda_with_check', { p_nombre: 'Hato Segundo' });
    await page.reload();
    await page.getByTestId('main-layout').waitFor();
    // The reload alone starts a new conversation; ask once more so the switch has one to drop.
    await page.getByRole('button', { name: 'Asistente Veterinario IA' }).click();
    await ask(page, '¿Cuántos animales tenemos en inventario?');
    await dialog.getByRole('button', { name: 'Cerrar' }).click();

    // The sidebar widens on hover and shows the farm switcher; click once it is fully open.
    const sidebar = page.getByTestId('sidebar');
    await sidebar.hover();
    await expect.poll(() => sidebar.evaluate((el) => el.getBoundingClientRect().width)).toBe(240);
    const switcher = sidebar.locator('button[aria-expanded]');
    await switcher.click();
    await sidebar.locator('button', { hasText: 'Hato Segundo' }).click();
    // The shell mounts again for the other farm, with the sidebar open or folded.
    await switcher
      .filter({ hasText: 'Hato Segundo' })
      .or(page.getByRole('button', { name: 'Hacienda: Hato Segundo' }))
      .waitFor();
    await page.getByRole('button', { name: 'Asistente Veterinario IA' }).click();
    await dialog.getByText('¿En qué puedo ayudarte?').waitFor();
    await expect(dialog.locator('[data-role="user"], [data-role="assistant"]').count()).resolves.toBe(0);
  });

  it('without a farm the assistant is told no farm and the gateway gives the model no farm data', async () => {
    const lone = await confirmedAccount(cloud!, 'sinfinca');
    const other = await launchBrowser();
    try {
      const alone = await other.context.newPage();
      // Set up on this computer before, and never given a farm.
      await alone.addInitScript((userId) => {
        localStorage.setItem(`setup-wizard-completed:${userId}`, 'true');
        localStorage.setItem(`demo-prompt-shown:${userId}:global`, 'true');
      }, lone.userId);
      await alone.goto(origin);
      await signIn(alone, lone);
      await alone.getByTestId('main-layout').waitFor();
      await alone.getByRole('button', { name: 'Asistente Veterinario IA' }).click();
      const { sent, instructions } = await ask(alone, '¿Qué tratamientos activos tenemos?');
      expect(sent.clientContext).toEqual({
        activeModule: 'situation',
        activeModuleLabel: 'Resumen / Situation Room',
      });
      expect(instructions).toContain('No tienes datos de la hacienda');
    } finally {
      await other.close();
    }
  });
});
