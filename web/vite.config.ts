import { defineConfig, loadEnv } from 'vite';
import react from '@vitejs/plugin-react';
import { readDeploymentSettings } from './deployment';
import { pagePolicyPlugin } from './build/pagePolicy';

// The production build goes to ../dist, where the host's build embeds it.
export default defineConfig(({ mode }) => {
  const settings = readDeploymentSettings({ ...process.env, ...loadEnv(mode, process.cwd(), 'CORRALIX_') });
  return {
    plugins: [react(), pagePolicyPlugin(settings)],
    define: { __CORRALIX_DEPLOYMENT__: JSON.stringify(settings) },
    build: { outDir: '../dist', emptyOutDir: true, sourcemap: false },
    server: { host: '127.0.0.1', port: 1420, strictPort: true },
  };
});
