import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type MoneyHarness = HarnessPage<RunningCloud>;

/** Builds the farm-money harness page (personnel, expenses, profit and loss) against its own cloud. */
export function startMoneyHarness(): Promise<MoneyHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true);
}
