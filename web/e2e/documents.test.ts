import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { SupabaseClient } from '@supabase/supabase-js';
import { artifactsDir } from './harness/artifacts';
import { launchBrowser, type Browser } from './harness/browser';
import { cloudBinary } from './harness/cloud';
import { screenshotAtRest } from './harness/screenAtRest';
import { confirmedAccount } from './farm-harness/buildHarness';
import { startStoreHarness, type StoreHarness } from './store-harness/buildHarness';

// One farmer in the archive: the documents to renew, a document with its PDF, the viewer on its
// signed address, and a file over the bucket's limit. Each step starts where the last one left.
describe.skipIf(!cloudBinary())('the documents archive in Chromium', () => {
  let harness: StoreHarness;
  let browser: Browser;
  let page: Page;
  let client: SupabaseClient;
  let userId = '';
  let farm = '';
  const shots = artifactsDir();
  const refused: string[] = [];

  const must = async <T>(request: PromiseLike<{ data: T; error: { message: string } | null }>) => {
    const { data, error } = await request;
    if (error) throw new Error(error.message);
    return data as NonNullable<T>;
  };
  // A local calendar day from today, as the page stores it.
  const dayFromToday = (days: number) => {
    const d = new Date();
    d.setDate(d.getDate() + days);
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  };
  // A one-page PDF that says "Acta", padded with a trailing comment to the size asked for.
  const pdf = (bytes: number) => {
    const body = [
      '%PDF-1.4',
      '1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj',
      '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj',
      '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >> endobj',
      '4 0 obj << /Length 41 >> stream\nBT /F1 36 Tf 60 90 Td (Acta) Tj ET\nendstream endobj',
      '5 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj',
      'trailer << /Root 1 0 R >>',
      '%%EOF',
      '',
    ].join('\n');
    return Buffer.concat([Buffer.from(body), Buffer.alloc(Math.max(0, bytes - body.length), 32)]);
  };

  beforeAll(async () => {
    harness = (await startStoreHarness())!;
    const account = await confirmedAccount(harness.cloud, 'archivo');
    client = account.client;
    userId = account.userId;
    farm = (await must(client.rpc('create_hacienda_with_check', { p_nombre: 'La Esperanza' }))) as string;
    await must(
      client
        .from('document_shelves')
        .insert({ id: 'legal', hacienda_id: farm, label: 'Legal', color: '#3B82F6', icon: 'scale' }),
    );
    await must(
      client.from('document_shelves').insert({
        id: 'sanitario',
        hacienda_id: farm,
        label: 'Sanitario',
        color: '#10B981',
        icon: 'plus',
        order: 1,
      }),
    );
    const titles = [
      'Permiso sanitario',
      'Guía de movilización',
      'Seguro del tractor',
      'Vacuna aftosa',
      'Registro de hierro',
      'Certificado brucelosis',
    ];
    await must(
      client.from('documents').insert(
        titles.map((title, i) => ({
          hacienda_id: farm,
          shelf_id: i % 2 ? 'sanitario' : 'legal',
          title,
          type: 'expirable',
          expiry_date: dayFromToday(i * 5 - 2),
          alarm_days: [30, 7, 1],
          spine_color: ['#3B82F6', '#EF4444', '#F59E0B', '#10B981', '#8B5CF6', '#EC4899'][i],
          spine_icon: 'file-text',
        })),
      ),
    );
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.setViewportSize({ width: 1280, height: 900 });
    // The harness serves the page under the built page's policy: nothing of it may be refused.
    page.on('console', (m) => {
      if (/Content Security Policy/.test(m.text())) refused.push(m.text());
    });
    await page.goto(`${harness.origin}/#documents`);
    await page.getByText('Sin sesión').waitFor();
    expect(
      await page.evaluate(([e, p]) => window.storeHarness.signIn(e, p), [account.email, account.password]),
    ).toBeNull();
    await page.getByRole('heading', { name: 'Archivo Documental' }).waitFor();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });

  it('lists five of six documents to renew, soonest first, and "+ 1 más"', async () => {
    await page.getByText('6 documentos en 2 estantes').waitFor();
    const panel = page.getByTestId('expiring-panel');
    await panel.getByText('6 documentos requieren atención').waitFor();
    expect(await panel.getByTestId('expiring-entry').count()).toBe(5);
    await panel.getByText('+ 1 más').waitFor();
    const first = panel.getByTestId('expiring-entry').first();
    expect(await first.textContent()).toContain('Hace 2 días');
    expect(await first.textContent()).toContain('Vencido');
    expect(await panel.getByTestId('expiring-entry').nth(1).textContent()).toContain('Urgente');
    await screenshotAtRest(page, join(shots, 'documents.png'));
  });

  it("saves a document with its PDF in the user's folder of the bucket", async () => {
    await page.getByRole('button', { name: 'Nuevo Documento' }).click();
    const form = page.getByRole('dialog', { name: 'Nuevo Documento' });
    await form.getByLabel('Título del Documento *').fill('Acta de constitución');
    await form
      .getByLabel('Archivo', { exact: true })
      .setInputFiles({ name: 'acta.pdf', mimeType: 'application/pdf', buffer: pdf(2048) });
    await form.getByText('acta.pdf (0.00 MB)').waitFor();
    await form.getByRole('button', { name: 'Guardar' }).click();
    await form.waitFor({ state: 'detached' });
    await page.getByText('7 documentos en 2 estantes').waitFor();
    const row = await must(client.from('documents').select('*').eq('title', 'Acta de constitución').single());
    expect(row.file_path).toMatch(new RegExp(`^${userId}/${row.id}/\\d{13}\\.pdf$`));
    expect(row).toMatchObject({
      file_type: 'pdf',
      file_name: 'acta.pdf',
      file_size: 2048,
      shelf_id: 'legal',
      type: 'fixed',
    });
    expect(Date.parse(row.created_at)).not.toBeNaN();
  });

  it("the viewer's frame shows the file through its signed address", async () => {
    await page.getByRole('button', { name: 'Acta de constitución' }).click();
    const viewer = page.getByTestId('document-viewer');
    const frame = viewer.locator('iframe');
    await frame.waitFor();
    const src = (await frame.getAttribute('src'))!;
    expect(src).toContain('/storage/v1/object/sign/documents/');
    expect(await viewer.getByRole('link', { name: 'Abrir en nueva pestaña' }).getAttribute('href')).toBe(src);
    expect(await viewer.getByRole('link', { name: 'Abrir en nueva pestaña' }).getAttribute('rel')).toBe(
      'noopener noreferrer',
    );
    const res = await fetch(src);
    expect(res.status).toBe(200);
    expect(res.headers.get('content-type')).toBe('application/pdf');
    // The frame loads the signed file under the page's policy, refused by nothing.
    await expect
      .poll(() => page.frames().some((f) => f.url().includes('/storage/v1/object/sign/documents/')))
      .toBe(true);
    expect(refused).toEqual([]);
    await screenshotAtRest(page, join(shots, 'documents-viewer.png'));
    await viewer.getByRole('button', { name: 'Cerrar' }).click();
    await viewer.waitFor({ state: 'detached' });
  });

  it('a file over 10 MB is refused and the dialog keeps what was typed', async () => {
    await page.getByRole('button', { name: 'Nuevo Documento' }).click();
    const form = page.getByRole('dialog', { name: 'Nuevo Documento' });
    await form.getByLabel('Título del Documento *').fill('Plano grande');
    await form
      .getByLabel('Archivo', { exact: true })
      .setInputFiles({ name: 'plano.pdf', mimeType: 'application/pdf', buffer: pdf(11 * 1024 * 1024) });
    await form.getByText('plano.pdf (11.00 MB)').waitFor();
    await form.getByRole('button', { name: 'Guardar' }).click();
    await page.getByText('Error al guardar el documento').first().waitFor();
    expect(await form.getByLabel('Título del Documento *').inputValue()).toBe('Plano grande');
    await form.getByText('plano.pdf (11.00 MB)').waitFor();
    expect(await must(client.from('documents').select('id').eq('title', 'Plano grande'))).toEqual([]);
    await form.getByRole('button', { name: 'Cancelar' }).click();
    await form.waitFor({ state: 'detached' });
  });

  it('deleting a shelf takes its documents and their files with it', async () => {
    const before = await must(client.from('documents').select('file_path').eq('shelf_id', 'legal'));
    const path = before.map((d) => d.file_path).find(Boolean) as string;
    expect(path).toBeTruthy();
    const shelf = page.getByRole('region', { name: 'Legal' });
    await shelf.hover();
    await shelf.getByRole('button', { name: 'Eliminar Estante' }).click();
    await page
      .getByText(
        '¿Estás seguro de eliminar este estante? Se eliminarán también todos los documentos que contiene.',
      )
      .waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Eliminar' }).click();
    await page.getByText('3 documentos en 1 estante').waitFor();
    expect(await must(client.from('documents').select('id').eq('shelf_id', 'legal'))).toEqual([]);
    expect((await client.storage.from('documents').createSignedUrl(path, 60)).error).not.toBeNull();
  });
});
