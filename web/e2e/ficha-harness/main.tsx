// A page that mounts the farm context, the animal record's provider and the global search the
// way the application shell does, for the record's end-to-end flows and its benchmark.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { supabase } from '../../core/supabase';
import { HarnessApp } from './HarnessApp';
import {
  loadActiveTreatmentCounts,
  loadAnimalLoteStatus,
  loadCalvingMetrics,
  loadLastWeights,
} from '../../reports/joins/joinLoaders';
import '../../index.css';

document.body.className = 'theme-military';

declare global {
  interface Window {
    fichaHarness: {
      signIn(email: string, password: string): Promise<string | null>;
      navigatedTo: string[];
      open(animalId: string): void;
      timeJoins(ids: string[]): Promise<Record<string, number>>;
    };
  }
}

window.fichaHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
  navigatedTo: [],
  open: () => {},
  async timeJoins(ids) {
    const times: Record<string, number> = {};
    const loaders: [string, () => Promise<unknown>][] = [
      ['activeTx', () => loadActiveTreatmentCounts(ids)],
      ['motherLote', () => loadAnimalLoteStatus(ids)],
      ['lastWeighing', () => loadLastWeights(ids)],
      ['calvingMetrics', () => loadCalvingMetrics(ids, null)],
    ];
    for (const [key, load] of loaders) {
      const t0 = performance.now();
      await load();
      times[key] = performance.now() - t0;
    }
    return times;
  },
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <HarnessApp />
  </StrictMode>,
);
