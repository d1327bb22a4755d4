// Prints the time of a PIN check through the gateway beside a trivial function call over the same
// path, so the cost of the PIN hash is a visible choice.
import { afterAll, beforeAll, it } from 'vitest';
import { createClient } from '@supabase/supabase-js';
import { cloudBinary } from './harness/cloud';
import { launchThrowawayCloud, type ThrowawayCloud } from '../../cloud/conformance/cloudProcess';

const ROUNDS = 30;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: ThrowawayCloud | null = null;
beforeAll(async () => {
  cloud = await launchThrowawayCloud(['--email-confirmation', 'off']);
});
afterAll(async () => cloud?.stop());

it.skipIf(!cloudBinary())(
  'PIN check against a trivial call',
  async () => {
    const client = createClient(cloud!.url, cloud!.key, {
      auth: { persistSession: false, autoRefreshToken: false },
    });
    const email = `pin.${process.pid}.${Date.now()}@finca.test`;
    await client.auth.signUp({ email, password: 'Pradera2026!' });
    const signIn = await client.auth.signInWithPassword({ email, password: 'Pradera2026!' });
    if (signIn.error) throw signIn.error;
    await client.rpc('bootstrap_my_account');
    const farm = (await client.rpc('create_hacienda_with_check', { p_nombre: 'Casa' })).data as string;
    const { data: roles } = await client.from('roles').select('id').eq('name', 'Capataz');
    const created = await client.rpc('create_profile', {
      p_display_name: 'Luis',
      p_avatar_color: '#10b981',
      p_role_id: (roles as { id: string }[])[0].id,
      p_pin: '2468',
      p_hacienda_ids: [farm],
    });
    if (created.error) throw new Error(created.error.message);
    const profile = (created.data as { id: string }).id;

    const time = async (call: () => PromiseLike<{ error: unknown }>) => {
      const ms: number[] = [];
      for (let i = 0; i < ROUNDS; i++) {
        const t0 = performance.now();
        const { error } = await call();
        ms.push(performance.now() - t0);
        if (error) throw new Error(JSON.stringify(error));
      }
      return median(ms);
    };
    const trivial = await time(() => client.rpc('get_my_membership'));
    const pin = await time(() =>
      client.rpc('validate_profile_pin', { p_profile_id: profile, p_pin: '2468' }),
    );
    console.log(
      [
        `PIN check through the gateway: ${pin.toFixed(1)} ms (median of ${ROUNDS})`,
        `trivial function through the gateway: ${trivial.toFixed(1)} ms`,
        `ratio PIN check / trivial: ${(pin / trivial).toFixed(1)}`,
      ].join('\n'),
    );
    console.log(
      `PIN check through the gateway, against a trivial function: ${pin.toFixed(1)} ms ratio ${(pin / trivial).toFixed(2)} (aim -)`,
    );
  },
  300_000,
);
