// Prints a 5,000-animal list read by a paired device with a profile unlocked beside the same read
// by the owner's own session (the cost of narrowing rows to the profile's farms), and the round
// trip of a device's resume.
import { afterAll, beforeAll, it } from 'vitest';
import { createClient, type SupabaseClient } from '@supabase/supabase-js';
import { cloudBinary } from './harness/cloud';
import { launchThrowawayCloud, type ThrowawayCloud } from '../../cloud/conformance/cloudProcess';

const ROUNDS = 15;
const ANIMALS = 5000;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: ThrowawayCloud | null = null;
beforeAll(async () => {
  cloud = await launchThrowawayCloud(['--email-confirmation', 'off']);
});
afterAll(async () => cloud?.stop());

const client = () =>
  createClient(cloud!.url, cloud!.key, { auth: { persistSession: false, autoRefreshToken: false } });

// eslint-disable-next-line @typescript-eslint/no-explicit-any
async function must(request: PromiseLike<{ data: any; error: unknown }>): Promise<any> {
  const { data, error } = await request;
  if (error) throw new Error(JSON.stringify(error));
  return data;
}

async function time(call: () => Promise<unknown>): Promise<number> {
  const ms: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    const t0 = performance.now();
    await call();
    ms.push(performance.now() - t0);
  }
  return median(ms);
}

it.skipIf(!cloudBinary())(
  'a 5,000-animal list for an unlocked device beside the owner, and a resume',
  async () => {
    const owner = client();
    const email = `dev.${process.pid}.${Date.now()}@finca.test`;
    await owner.auth.signUp({ email, password: 'Pradera2026!' });
    const signIn = await owner.auth.signInWithPassword({ email, password: 'Pradera2026!' });
    if (signIn.error) throw signIn.error;
    await must(owner.rpc('bootstrap_my_account'));
    const farm = await must(owner.rpc('create_hacienda_with_check', { p_nombre: 'Casa' }));
    const rows = Array.from({ length: ANIMALS }, (_, i) => ({ hacienda_id: farm, code: `A-${i}` }));
    for (let i = 0; i < rows.length; i += 1000)
      await must(owner.from('animals').insert(rows.slice(i, i + 1000)));
    const role = ((await must(owner.from('roles').select('id').eq('name', 'Capataz'))) as { id: string }[])[0]
      .id;
    const profile = (
      (await must(
        owner.rpc('create_profile', {
          p_display_name: 'Luis',
          p_avatar_color: '#10b981',
          p_role_id: role,
          p_pin: '2468',
          p_hacienda_ids: [farm],
        }),
      )) as { id: string }
    ).id;
    const invitation = await must(
      owner.functions.invoke('create-pairing-invitation', {
        body: { profile_id: profile, device_kind: 'personal', pairing_method: 'manual_code' },
      }),
    );
    const device = client();
    const redeemed = await must(
      device.functions.invoke('redeem-pairing', {
        body: { pairing_code: invitation.pairing_code, device_label: 'Tablet', device_fingerprint: 'f' },
      }),
    );
    await must(device.auth.setSession(redeemed.session));
    await must(device.rpc('validate_profile_pin', { p_profile_id: profile, p_pin: '2468' }));

    const list = (c: SupabaseClient) => async () => {
      const data = await must(
        c.from('animals').select('id, code, hacienda_id').eq('hacienda_id', farm).limit(ANIMALS),
      );
      if ((data as unknown[]).length !== ANIMALS) throw new Error(`expected ${ANIMALS} rows`);
    };
    const ownerMs = await time(list(owner));
    const deviceMs = await time(list(device));
    // Each resume leaves the device locked; the list above was read before any.
    const resumeMs = await time(async () => {
      const r = await fetch(`${cloud!.url}/functions/v1/device-resume`, {
        method: 'POST',
        headers: { apikey: cloud!.key, 'content-type': 'application/json' },
        body: JSON.stringify({ device_secret: redeemed.device_secret, fingerprint: 'f' }),
      });
      if (r.status !== 200) throw new Error(`resume answered ${r.status}`);
      await r.json();
    });
    console.log(
      [
        `${ANIMALS} animals, owner's session: ${ownerMs.toFixed(1)} ms (median of ${ROUNDS})`,
        `${ANIMALS} animals, device unlocked as a profile: ${deviceMs.toFixed(1)} ms`,
        `ratio device / owner: ${(deviceMs / ownerMs).toFixed(2)}`,
        `device resume round trip: ${resumeMs.toFixed(1)} ms`,
      ].join('\n'),
    );
    console.log(
      `${ANIMALS} animals read by a device unlocked as a profile, against the owner's session: ${deviceMs.toFixed(1)} ms ratio ${(deviceMs / ownerMs).toFixed(2)} (aim -)`,
    );
  },
  300_000,
);
