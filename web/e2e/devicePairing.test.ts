import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Page } from 'playwright-core';
import { launchBrowser, type Browser } from './harness/browser';
import type { RunningCloud } from './harness/cloud';
import { confirmedAccount } from './farm-harness/buildHarness';

const cloud = inject('cloud');
const origin = inject('pageOrigin');

type Account = Awaited<ReturnType<typeof confirmedAccount>>;

const MODULES = ['inventory', 'health', 'sales'];
const TUTORIALS = ['sales', 'health', 'inventory', 'genealogy', 'reproduction', 'weaning', 'milk_weighing'];

// eslint-disable-next-line @typescript-eslint/no-explicit-any
async function must(request: PromiseLike<{ data: any; error: unknown }>): Promise<any> {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data;
}

/** Every value the page keeps in web storage and IndexedDB, and everything it logged. */
async function keptByPage(page: Page, logs: string[]): Promise<string> {
  const stored = await page.evaluate(async () => {
    const local = JSON.stringify({ ...localStorage });
    const session = JSON.stringify({ ...sessionStorage });
    const names = (await indexedDB.databases()).map((d) => d.name);
    return `${local}${session}${names.join(',')}`;
  });
  return stored + logs.join('\n');
}

const USED_OR_EXPIRED = 'El código expiró o ya fue usado. Pídele al dueño un link nuevo.';
const RATE_LIMITED = 'Demasiados intentos. Espera un minuto.';

const deviceKeys = (page: Page) =>
  page.evaluate(() =>
    Object.keys(localStorage)
      .filter((k) => k.startsWith('cx.device.'))
      .sort(),
  );

const digits = async (page: Page, pin: string) => {
  for (const d of pin) await page.getByRole('button', { name: d, exact: true }).click();
};

describe.skipIf(!cloud)('pairing a device and its profile lock', () => {
  let owner: Account;
  let ownerBrowser: Browser;
  let deviceBrowser: Browser;
  let profileId = '';

  beforeAll(async () => {
    owner = await confirmedAccount(cloud as unknown as RunningCloud, 'duena');
    const c = owner.client;
    await must(c.rpc('bootstrap_my_account'));
    const norte = await must(c.rpc('create_hacienda_with_check', { p_nombre: 'Norte' }));
    const sur = await must(c.rpc('create_hacienda_with_check', { p_nombre: 'Sur' }));
    await must(c.from('user_settings').insert({ first_run_complete: true, enabled_modules: MODULES }));
    const role = (await must(c.from('roles').select('id').eq('name', 'Capataz')))[0].id as string;
    profileId = (
      (await must(
        c.rpc('create_profile', {
          p_display_name: 'Pedro',
          p_avatar_color: '#10b981',
          p_role_id: role,
          p_pin: '1234',
          p_hacienda_ids: [norte],
        }),
      )) as { id: string }
    ).id;
    await must(
      c.rpc('update_profile', {
        p_profile_id: profileId,
        p_display_name: 'Pedro',
        p_avatar_color: '#10b981',
        p_role_id: role,
        p_auto_lock_seconds: 30,
      }),
    );
    await must(
      c.from('animals').insert([
        { hacienda_id: norte, code: 'N-1' },
        { hacienda_id: sur, code: 'S-1' },
      ]),
    );
    [ownerBrowser, deviceBrowser] = await Promise.all([launchBrowser(), launchBrowser()]);
    for (const b of [ownerBrowser, deviceBrowser]) {
      await b.context.addInitScript(
        ([userId, modules]) => {
          for (const m of modules as string[]) localStorage.setItem(`tutorial-seen:${userId}:${m}`, 'true');
        },
        [owner.userId, TUTORIALS] as const,
      );
    }
  });
  afterAll(async () => {
    await ownerBrowser?.close();
    await deviceBrowser?.close();
  });

  it('the owner links a tablet; it pairs, locks, unlocks only its profile, resumes, and is revoked', async () => {
    const ownerPage = await ownerBrowser.context.newPage();
    await ownerPage.goto(origin);
    await ownerPage.getByLabel('Email', { exact: true }).fill(owner.email);
    await ownerPage.getByLabel('Contraseña', { exact: true }).fill(owner.password);
    await ownerPage.getByRole('button', { name: 'Iniciar Sesión' }).click();
    await ownerPage.getByTestId('main-layout').waitFor();
    await ownerPage.getByRole('button', { name: 'Ajustes' }).first().click();
    await ownerPage
      .getByRole('navigation', { name: 'Secciones de configuración' })
      .getByRole('button')
      .filter({ hasText: 'Equipo' })
      .click();
    await ownerPage.getByRole('tab', { name: /Perfiles/ }).click();
    await ownerPage.getByRole('button', { name: 'Vincular dispositivo' }).click();
    await ownerPage.getByRole('button', { name: 'Generar link' }).click();
    await ownerPage.getByText('URL para compartir').waitFor();
    await expect(
      ownerPage
        .locator('svg')
        .filter({ has: ownerPage.locator('path') })
        .count(),
    ).resolves.toBeGreaterThan(0);
    await ownerPage.getByText(/^Expira el /).waitFor();
    const url = (await ownerPage.locator('p.font-mono').textContent())!.trim();
    expect(url).toMatch(new RegExp(`^${origin}/\\?pair=[2-9A-HJ-NP-Z]{18}$`));

    const device = await deviceBrowser.context.newPage();
    // The device's clock runs as the real one, until the idle lock below moves it on.
    await device.clock.install();
    const logs: string[] = [];
    device.on('console', (m) => logs.push(m.text()));
    let secret = '';
    device.on('response', async (r) => {
      if (r.url().endsWith('/functions/v1/redeem-pairing'))
        secret = ((await r.json()) as { device_secret: string }).device_secret;
    });
    await device.goto(url);
    const name = device.getByLabel('Nombre del dispositivo');
    await expect.poll(() => name.inputValue()).toBe('Tablet de Pedro');
    await device.getByRole('button', { name: 'Vincular dispositivo' }).click();

    // A personal device goes straight to its pad, with no way back to a chooser.
    await device.getByRole('heading', { name: 'Pedro' }).waitFor();
    expect(device.url()).toBe(`${origin}/`);
    await expect(device.getByRole('button', { name: 'Cancelar' }).isDisabled()).resolves.toBe(true);
    expect(secret).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(await keptByPage(device, logs)).not.toContain(secret);

    for (let i = 0; i < 4; i++) {
      await digits(device, '9999');
      await device.getByRole('button', { name: 'Confirmar' }).click();
      await device.getByText('PIN incorrecto').waitFor();
      await device.getByRole('button', { name: 'Confirmar' }).waitFor({ state: 'detached' });
    }
    await digits(device, '999999');
    await device.getByText(/^Bloqueado por [45]:\d\d$/).waitFor();
    // The owner clears the lock with a new PIN; a reload resumes the device.
    await must(
      owner.client.rpc('set_profile_pin', { p_profile_id: profileId, p_new_pin: '2468', p_old_pin: null }),
    );
    await device.reload();
    await device.getByRole('heading', { name: 'Pedro' }).waitFor();
    await digits(device, '2468');
    await device.getByRole('button', { name: 'Confirmar' }).click();
    await device.getByTestId('main-layout').waitFor();
    await device.getByRole('button', { name: 'Cambiar de perfil' }).waitFor();

    // Thirty seconds without a key or a touch lock it again.
    await expect(device.getByRole('button', { name: 'Pedro' }).count()).resolves.toBe(0);
    await device.clock.fastForward(30_000);
    await device.getByRole('button', { name: 'Pedro' }).waitFor();
    await expect(device.getByTestId('main-layout').count()).resolves.toBe(0);

    const [row] = (await must(owner.client.rpc('list_account_devices'))) as { id: string }[];
    await must(owner.client.rpc('revoke_device', { p_device_id: row.id, p_reason: 'Perdida' }));
    await device.reload();
    await device.getByLabel('Email', { exact: true }).waitFor();
    const left = await device.evaluate(() =>
      Object.keys(localStorage).filter((k) => k.startsWith('cx.device.')),
    );
    expect(left).toEqual([]);
  });

  it('a shared tablet unpairs itself, and the pairing screen names used, expired and unknown codes and the limit', async () => {
    const invite = async (method: string) =>
      (await must(
        owner.client.functions.invoke('create-pairing-invitation', {
          body: { profile_id: null, device_kind: 'shared', pairing_method: method },
        }),
      )) as { pairing_code: string; url: string };
    const redeemFromHere = async (code: string) => {
      const reply = await fetch(`${cloud!.url}/functions/v1/redeem-pairing`, {
        method: 'POST',
        headers: { apikey: cloud!.key, 'content-type': 'application/json' },
        body: JSON.stringify({ pairing_code: code, device_label: 'Otra tablet', device_fingerprint: 'f' }),
      });
      return (await reply.json()) as { ok: boolean; error?: string };
    };
    const tablet = await launchBrowser();
    try {
      // A tab already open on the sign-in screen follows the pairing and the unpairing done in another.
      const beside = await tablet.context.newPage();
      await beside.goto(origin);
      await beside.getByLabel('Email', { exact: true }).waitFor();
      const device = await tablet.context.newPage();
      await device.goto((await invite('qr_in_person')).url);
      await device.getByLabel('Nombre del dispositivo').fill('Tablet del corral');
      await device.getByRole('button', { name: 'Vincular dispositivo' }).click();
      await device.getByRole('button', { name: 'Desvincular este dispositivo' }).waitFor();
      expect(await deviceKeys(device)).toEqual(['cx.device.id.v1', 'cx.device.secret.v1']);
      await beside.getByRole('button', { name: 'Desvincular este dispositivo' }).waitFor();

      await device.getByRole('button', { name: 'Desvincular este dispositivo' }).click();
      await device.getByLabel('Email', { exact: true }).waitFor();
      await beside.getByLabel('Email', { exact: true }).waitFor();
      expect(await deviceKeys(device)).toEqual([]);
      // The service was not told: the owner, still signed in, sees the tablet active.
      const devices = (await must(owner.client.rpc('list_account_devices'))) as {
        device_label: string;
        revoked_at: string | null;
      }[];
      expect(devices.find((d) => d.device_label === 'Tablet del corral')).toMatchObject({ revoked_at: null });

      const used = (await invite('qr_in_person')).pairing_code;
      expect((await redeemFromHere(used)).ok).toBe(true);
      const expired = (await invite('manual_code')).pairing_code;
      execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', cloud!.db!], {
        input: `update public.pairing_invitations set expires_at = now() - interval '1 second'
                where code_hash = public.pairing_code_hash('${expired}');`,
        encoding: 'utf8',
      });
      const tryCode = async (code: string) => {
        await device.goto(`${origin}/?pair=${code}`);
        await device.getByLabel('Nombre del dispositivo').fill('Tablet nueva');
        await device.getByRole('button', { name: 'Vincular dispositivo' }).click();
        const alert = device.getByRole('alert');
        await alert.waitFor();
        return (await alert.textContent())!.trim();
      };
      for (const code of [used, expired, 'ZZZZZZZZZZZZZZZZZZ']) {
        expect(await tryCode(code)).toBe(USED_OR_EXPIRED);
      }
      // Redeems from this address until the service holds them back; the screen says so.
      for (let i = 0; i < 20; i++) {
        if ((await redeemFromHere('NOPE')).error?.includes('Rate limit')) break;
      }
      expect(await tryCode('ZZZZZZZZZZZZZZZZZZ')).toBe(RATE_LIMITED);
      expect(await deviceKeys(device)).toEqual([]);
    } finally {
      await tablet.close();
    }
  });
});
