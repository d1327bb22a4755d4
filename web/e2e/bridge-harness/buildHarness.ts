import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type BridgeHarness = HarnessPage<RunningCloud>;

/** Builds the shell-pieces harness against its own throwaway cloud and serves it on 127.0.0.1. */
export function startBridgeHarness(): Promise<BridgeHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true);
}
