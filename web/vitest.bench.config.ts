import { defineConfig } from 'vitest/config';
import { pageAlias } from './build/pageAlias';

// Benchmarks in headless Chromium against a throwaway local cloud; they print figures only.
export default defineConfig({
  resolve: { alias: pageAlias },
  test: {
    include: ['e2e/**/*.bench.ts'],
    environment: 'node',
    testTimeout: 300_000,
    hookTimeout: 300_000,
    fileParallelism: false,
  },
});
