import { defineConfig } from 'vitest/config';

// End-to-end flows in headless Chromium against the built page and the local cloud.
export default defineConfig({
  test: {
    include: ['e2e/**/*.test.ts'],
    environment: 'node',
    globalSetup: ['e2e/harness/globalSetup.ts'],
    testTimeout: 120_000,
    hookTimeout: 120_000,
    fileParallelism: false,
    // A poll waits for what the page shows; a loaded machine may take far longer than a second.
    expect: { poll: { timeout: 30_000 } },
  },
});
