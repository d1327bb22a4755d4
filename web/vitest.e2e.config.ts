import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';
import { pageAlias } from './build/pageAlias';

const flowWorkers = Math.max(1, Math.floor(availableParallelism() / 2));

// End-to-end flows in headless Chromium against the built page and the local cloud.
export default defineConfig({
  resolve: { alias: pageAlias },
  test: {
    include: ['e2e/**/*.test.ts'],
    environment: 'node',
    globalSetup: ['e2e/harness/globalSetup.ts'],
    // The Node side's seeding requests resend like a browser would (see the file).
    setupFiles: ['../cloud/conformance/resendUnsentRequests.ts'],
    // Bounds on a failure only: on a busy machine a harness page's build or a long flow can take
    // minutes, and every wait inside ends as soon as the page shows what it waits for.
    testTimeout: 300_000,
    hookTimeout: 300_000,
    // A flow keeps a browser, a page and often a cloud of its own busy: one file per two cores,
    // so a small machine runs them one at a time and is never oversubscribed.
    maxWorkers: flowWorkers,
    minWorkers: 1,
    fileParallelism: flowWorkers > 1,
    // A poll waits for what the page shows; a loaded machine may take far longer than a second.
    expect: { poll: { timeout: 30_000 } },
  },
});
