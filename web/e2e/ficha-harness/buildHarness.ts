import { fileURLToPath } from 'node:url';
import type { RunningCloud } from '../harness/cloud';
import { serveHarnessPage, type HarnessPage } from '../harness/harnessPage';

export type FichaHarness = HarnessPage<RunningCloud>;

// Stand-ins of the neighbour tables the record reads, until their modules install their own,
// and the test-only birth function that lets a flow give a cow her calvings.
const fixtures = (folder: string) =>
  fileURLToPath(new URL(`../../../cloud/conformance/${folder}`, import.meta.url));

/** Builds the record's harness page against its own throwaway cloud and serves it on 127.0.0.1. */
export function startFichaHarness(): Promise<FichaHarness | null> {
  return serveHarnessPage(fileURLToPath(new URL('.', import.meta.url)), true, [
    '--extra-migrations',
    fixtures('animal-record-fixtures'),
    '--extra-migrations',
    fixtures('reproduction-fixtures'),
  ]);
}
