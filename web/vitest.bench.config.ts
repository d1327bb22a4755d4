import { defineConfig } from 'vitest/config';

// Benchmarks in headless Chromium against a throwaway local cloud; they print figures only.
export default defineConfig({
  test: {
    include: ['e2e/**/*.bench.ts'],
    environment: 'node',
    testTimeout: 300_000,
    hookTimeout: 300_000,
    fileParallelism: false,
  },
});
