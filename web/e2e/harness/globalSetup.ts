import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { TestProject } from 'vitest/node';
import { buildPage } from './buildPage';
import { startThrowawayCloud, type CloudInfo } from './cloud';
import { startFakeModel } from './fakeModel';
import { buildAllHarnesses } from './harnessBuild';
import { serveStatic } from './staticServer';

declare module 'vitest' {
  export interface ProvidedContext {
    pageOrigin: string;
    cloud: CloudInfo | null;
    /** Where each harness page is built once for the whole run. */
    harnessBuilds: string;
    /** Where the flows read what the run's cloud asked the fake model service. */
    modelQuestionsUrl: string;
  }
}

/**
 * One throwaway cloud (its assistant asking a fake model service) and one build of the page,
 * served on 127.0.0.1, and one build of every harness page, for the whole run.
 */
export default async function setup(project: TestProject) {
  const harnessBuilds = await mkdtemp(join(tmpdir(), 'corralix-harnesses-'));
  project.provide('harnessBuilds', harnessBuilds);
  const outDir = await mkdtemp(join(tmpdir(), 'corralix-page-'));
  const server = await serveStatic(outDir);
  const model = await startFakeModel();
  project.provide('modelQuestionsUrl', model.questionsUrl);
  const cloud = await startThrowawayCloud(server.origin, ['--model-service-url', model.completionsUrl]);
  if (!cloud) console.warn('e2e: no cloud gateway built; the flows that need it are skipped');
  try {
    // The page's build runs in a process of its own, beside the harnesses' build in this one.
    await Promise.all([
      buildPage({
        outDir,
        cloudUrl: cloud?.url ?? 'http://127.0.0.1:9',
        cloudKey: cloud?.key ?? 'no-cloud',
        webEditionUrl: `${server.origin}/`,
      }),
      buildAllHarnesses(harnessBuilds),
    ]);
  } catch (err) {
    await cloud?.stop();
    await model.close();
    await server.close();
    await rm(harnessBuilds, { recursive: true, force: true });
    throw err;
  }
  project.provide('pageOrigin', server.origin);
  project.provide(
    'cloud',
    cloud ? { url: cloud.url, key: cloud.key, outbox: cloud.outbox, db: cloud.db } : null,
  );
  return async () => {
    await cloud?.stop();
    await model.close();
    await server.close();
    await rm(outDir, { recursive: true, force: true });
    await rm(harnessBuilds, { recursive: true, force: true });
  };
}
