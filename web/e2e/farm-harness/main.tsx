// A page that mounts the farm context, the farm-scoped subtree and the global search the way
// the application shell does, for end-to-end flows and the load benchmark.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { supabase } from '../../core/supabase';
import { clearAnimalCache, loadAnimals, searchAnimals } from '../../core/animals/animalService';
import { HarnessApp } from './HarnessApp';
import '../../index.css';

document.body.className = 'theme-military';

declare global {
  interface Window {
    harness: {
      signIn(email: string, password: string): Promise<string | null>;
      clearCache(): void;
      timeLoadAndSearch(needle: string): Promise<{ loadMs: number; searchMs: number; count: number }>;
    };
  }
}

window.harness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
  clearCache() {
    clearAnimalCache();
  },
  async timeLoadAndSearch(needle) {
    const t0 = performance.now();
    const list = await loadAnimals();
    const t1 = performance.now();
    await searchAnimals(needle, 10);
    const t2 = performance.now();
    return { loadMs: t1 - t0, searchMs: t2 - t1, count: list.length };
  },
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <HarnessApp />
  </StrictMode>,
);
