// How many random farms or histories a property run tries, and from which seed. The test run
// uses a fixed seed, so a failure there repeats exactly; `scripts/random-runs` passes a fresh seed
// and more runs, and prints the seed so any failure it finds can be replayed.
import type { Parameters } from "fast-check";

/** The seed the test run always uses. */
export const FIXED_SEED = 20261218;

function positiveInteger(text: string | undefined): number | undefined {
  if (!text) return undefined;
  const value = Number(text);
  return Number.isSafeInteger(value) && value > 0 ? value : undefined;
}

/**
 * fast-check's parameters for one property: `CORRALIX_RANDOM_SEED` and `CORRALIX_RANDOM_RUNS`
 * override the fixed seed and the given number of runs. `verbose` prints the shrunk
 * counterexample and the seed and path that replay it.
 */
export function randomRunSettings<T>(defaultRuns: number): Parameters<T> {
  const seed = positiveInteger(process.env.CORRALIX_RANDOM_SEED) ?? FIXED_SEED;
  const numRuns = positiveInteger(process.env.CORRALIX_RANDOM_RUNS) ?? defaultRuns;
  return { seed, numRuns, verbose: 1, endOnFailure: false };
}

/** Steps of one random history: `CORRALIX_RANDOM_STEPS` overrides the test run's bound. */
export function randomSteps(defaultSteps: number): number {
  return positiveInteger(process.env.CORRALIX_RANDOM_STEPS) ?? defaultSteps;
}
