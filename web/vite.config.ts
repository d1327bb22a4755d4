import { defineConfig, loadEnv } from 'vite';
import react from '@vitejs/plugin-react';
import { readDeploymentSettings } from './deployment';
import { pagePolicyPlugin } from './build/pagePolicy';
import { bundleSizeReport } from './build/bundleSizeReport';
import { pageAlias } from './build/pageAlias';

// Libraries shared by every screen get chunks of their own, so a page update that
// leaves them alone keeps them cached.
const SHARED_CHUNKS: [string, RegExp][] = [
  ['react', /node_modules\/(react|react-dom|scheduler)\//],
  ['router', /node_modules\/@tanstack\/(react-router|router-core|history|react-store|store)\//],
  ['query', /node_modules\/@tanstack\/(react-query|query-core)\//],
  ['cloud', /node_modules\/@supabase\//],
  ['motion', /node_modules\/(framer-motion|motion-dom|motion-utils)\//],
];

function sharedChunk(id: string): string | undefined {
  return SHARED_CHUNKS.find(([, pattern]) => pattern.test(id))?.[0];
}

// The production build goes to ../dist, where the host's build embeds it.
// CORRALIX_OUT_DIR builds elsewhere (the end-to-end suite builds its own copy).
export default defineConfig(({ mode }) => {
  const settings = readDeploymentSettings({ ...process.env, ...loadEnv(mode, process.cwd(), 'CORRALIX_') });
  return {
    // Relative asset addresses: the page is served from the desktop shell's own origin and from the web.
    base: './',
    plugins: [
      react(),
      pagePolicyPlugin(settings),
      bundleSizeReport('sign-in screen', ['app/startApp.tsx', 'access/auth/LoginScreen.tsx']),
    ],
    define: { __CORRALIX_DEPLOYMENT__: JSON.stringify(settings) },
    resolve: { alias: pageAlias },
    // Workers load as modules, so the libraries they use can keep their own chunks.
    worker: { format: 'es' },
    build: {
      outDir: process.env.CORRALIX_OUT_DIR ?? '../dist',
      emptyOutDir: true,
      sourcemap: false,
      rollupOptions: { output: { manualChunks: sharedChunk } },
    },
    server: { host: '127.0.0.1', port: 1420, strictPort: true },
  };
});
