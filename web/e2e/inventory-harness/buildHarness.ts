import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type InventoryHarness = HarnessPage<RunningCloud>;

/** Builds the inventory screen's harness page against its own throwaway cloud. */
export function startInventoryHarness(): Promise<InventoryHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true);
}
