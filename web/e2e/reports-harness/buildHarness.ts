import { fileURLToPath } from 'node:url';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type ReportsHarness = HarnessPage<null>;

/** Builds the report harness page and serves it on 127.0.0.1; no cloud is reached. */
export function startReportsHarness(): Promise<ReportsHarness> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), false);
}
