import { defineConfig } from 'vitest/config';
import { pageAlias } from './build/pageAlias';
import react from '@vitejs/plugin-react';

// Unit tests of the page: everything named *.test.ts(x) outside e2e/.
export default defineConfig({
  plugins: [react()],
  define: { __CORRALIX_DEPLOYMENT__: '{}' },
  resolve: { alias: pageAlias },
  test: {
    environment: 'jsdom',
    globals: true,
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'e2e/**'],
    setupFiles: ['./build/unitTestSetup.ts'],
    // Each file in a fresh context inside a reused process: the page's window is built once per
    // process instead of once per file, which is most of what the files cost.
    pool: 'vmForks',
    // A bound for a hung test, not a speed target: a loaded machine may take seconds per file.
    testTimeout: 30_000,
  },
});
