// Prints the family walk of one animal at depths 3/3 and 10/10 on a herd of 20,000 animals over
// 12 generations, beside a select of one animal by id, both through the same gateway.
import { execFileSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { afterAll, beforeAll, it } from 'vitest';
import { launchThrowawayCloud, type ThrowawayCloud } from '../../cloud/conformance/cloudProcess';
import { newFarmUser, type FarmUser } from '../../cloud/conformance/farmCloud';

const ANIMALS = 20_000;
const GENERATIONS = 12;
const ROUNDS = 21;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let cloud: ThrowawayCloud | null = null;
let user: FarmUser;
let farm = '';
let root = { id: '', code: '' };

// A fixed sequence, so every run walks the same herd.
function seededRandom(seed: number) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

beforeAll(async () => {
  cloud = await launchThrowawayCloud(['--email-confirmation', 'off']);
  if (!cloud) return;
  user = await newFarmUser(cloud, 'bench');
  farm = (await user.client.rpc('create_hacienda_with_check', { p_nombre: 'Banco' })).data as string;
  const random = seededRandom(7);
  const perGeneration = Math.floor(ANIMALS / GENERATIONS);
  let previous: { id: string; sex: string }[] = [];
  const rows: Record<string, unknown>[] = [];
  for (let generation = 0; generation < GENERATIONS; generation++) {
    const size = generation === GENERATIONS - 1 ? ANIMALS - rows.length : perGeneration;
    const mothers = previous.filter((a) => a.sex === 'hembra');
    const fathers = previous.filter((a) => a.sex === 'macho');
    const current = Array.from({ length: size }, (_, i) => {
      const row = {
        id: randomUUID(),
        code: `G${generation}-${i}`,
        sex: i % 2 === 0 ? 'hembra' : 'macho',
        birth_date: `${2000 + generation}-0${1 + (i % 9)}-1${i % 10}`,
        mother_animal_id: mothers.length ? mothers[Math.floor(random() * mothers.length)].id : null,
        father_animal_id: fathers.length ? fathers[Math.floor(random() * fathers.length)].id : null,
      };
      rows.push(row);
      return row;
    });
    previous = current;
  }
  for (let start = 0; start < rows.length; start += 1000) {
    const { error } = await user.client.rpc('bulk_create_animals', {
      p_rows: rows.slice(start, start + 1000),
      p_hacienda_id: farm,
    });
    if (error) throw new Error(error.message);
  }
  // A farm's database gathers statistics on new rows within a minute; timed before that, the
  // planner takes the 20,000 animals for an empty table.
  execFileSync('psql', ['-X', '-q', '-v', 'ON_ERROR_STOP=1', cloud.db!, '-c', 'analyze public.animals']);
  // An animal in the middle of the line, with ancestors and descendants to walk.
  const middle = rows[Math.floor(GENERATIONS / 2) * perGeneration + 10] as { id: string; code: string };
  root = { id: middle.id, code: middle.code };
}, 600_000);
afterAll(async () => cloud?.stop());

async function timed(call: () => PromiseLike<{ error: unknown }>): Promise<number> {
  const started = performance.now();
  const { error } = await call();
  if (error) throw new Error(JSON.stringify(error));
  return performance.now() - started;
}

it('family walk beside a one-animal select', async () => {
  if (!cloud) return;
  const select = () => user.client.from('animals').select('*').eq('id', root.id).single();
  const family = (depth: number) => () =>
    user.client.rpc('genealogy_get_family', {
      p_code: root.code,
      p_ancestor_depth: depth,
      p_descendant_depth: depth,
      p_hacienda_id: farm,
    });
  const sizes: Record<number, string> = {};
  for (const depth of [3, 10]) {
    const { data } = await family(depth)();
    const answer = data as { ancestors: unknown[]; descendants: unknown[] };
    sizes[depth] = `${answer.ancestors.length} ancestors, ${answer.descendants.length} descendants`;
  }
  // Warm both roads before timing.
  for (let i = 0; i < 3; i++) {
    await timed(select);
    await timed(family(3));
  }
  const plain: number[] = [];
  const three: number[] = [];
  const ten: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    plain.push(await timed(select));
    three.push(await timed(family(3)));
    ten.push(await timed(family(10)));
  }
  const base = median(plain);
  console.log(`one animal by id, median of ${ROUNDS}: ${base.toFixed(1)} ms`);
  for (const [depth, times] of [
    [3, three],
    [10, ten],
  ] as const) {
    const ms = median(times);
    console.log(
      `genealogy_get_family ${depth}/${depth} on ${ANIMALS} animals over ${GENERATIONS} generations (${sizes[depth]}), median of ${ROUNDS}: ${ms.toFixed(1)} ms ratio ${(ms / base).toFixed(2)} (aim <= ${depth === 3 ? 5 : 20})`,
    );
  }
}, 600_000);
