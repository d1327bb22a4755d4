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
      timeOpen(animalId: string): Promise<number>;
      timeWeighingTab(count: number): Promise<number>;
      timeRecordReads(animalId: string): Promise<number>;
      timeWeighingReads(animalId: string, cebaId: string): Promise<number>;
      timeJoinReads(ids: string[]): Promise<number>;
    };
  }
}

// The benchmark's times are the page's own: from the click (or the call) inside the page until the
// awaited text is in the document and laid out, so that neither the driver's round trips and
// polling nor the browser's wait for its next frame count, and the page's own layout does.
function shown(ready: () => boolean): Promise<number> {
  return new Promise((resolve) => {
    const settle = () => {
      observer.disconnect();
      void document.body.offsetHeight;
      resolve(performance.now());
    };
    const observer = new MutationObserver(() => ready() && settle());
    if (ready()) settle();
    else observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  });
}

const ficha = () => document.querySelector('[data-testid="animal-ficha"]');

async function must(request: PromiseLike<{ error: { message: string } | null }>) {
  const { error } = await request;
  if (error) throw new Error(error.message);
}

const timing = {
  async timeOpen(animalId: string) {
    const t0 = performance.now();
    window.fichaHarness.open(animalId);
    const general = () =>
      [...(ficha()?.querySelectorAll('h3') ?? [])].some((h) => h.textContent === 'Información General');
    return (await shown(general)) - t0;
  },
  async timeWeighingTab(count: number) {
    const tab = [...(ficha()?.querySelectorAll<HTMLElement>('[role="tab"]') ?? [])].find(
      (t) => t.textContent === 'Pesaje',
    );
    if (!tab) throw new Error('no Pesaje tab');
    const t0 = performance.now();
    tab.click();
    const figures = () =>
      (ficha()?.querySelector('[data-testid="weighing-figures"]')?.textContent ?? '').includes(
        `Pesajes${count}`,
      );
    return (await shown(figures)) - t0;
  },
  // What opening the record reads: the animal, one event, one row of each section that may be
  // hidden.
  async timeRecordReads(cow: string) {
    const t0 = performance.now();
    await Promise.all([
      must(supabase.from('animals').select('*').eq('id', cow)),
      must(supabase.from('animal_events').select('id').eq('animal_id', cow).limit(1)),
      must(supabase.from('ceba_animals').select('id').eq('animal_uuid', cow).limit(1)),
      must(supabase.from('milk_lactation_periods').select('id').eq('animal_id', cow).limit(1)),
      must(
        supabase
          .from('weaning_events')
          .select('id')
          .or(`child_animal_id.eq.${cow},mother_animal_id.eq.${cow}`)
          .limit(1),
      ),
    ]);
    return performance.now() - t0;
  },
  // What the weighing section shows: the feed's weighings and the fattening ones.
  async timeWeighingReads(cow: string, cebaId: string) {
    const t0 = performance.now();
    await Promise.all([
      must(
        supabase
          .from('animal_events')
          .select('id, occurred_at, source_id, payload, notes, created_at')
          .eq('animal_id', cow)
          .eq('event_type', 'weighing')
          .order('occurred_at', { ascending: false })
          .limit(500),
      ),
      must(
        supabase
          .from('ceba_weighings')
          .select('id, date, weight, body_condition, notes, created_at')
          .eq('animal_id', cebaId)
          .order('date', { ascending: false })
          .limit(500),
      ),
    ]);
    return performance.now() - t0;
  },
  // A join's rows read plainly: one value per animal, in the same batches of 500, sent together.
  async timeJoinReads(ids: string[]) {
    const t0 = performance.now();
    await Promise.all(
      [0, 500, 1000, 1500].map((from) =>
        must(
          supabase
            .from('animals')
            .select('id, current_lote, status')
            .in('id', ids.slice(from, from + 500)),
        ),
      ),
    );
    return performance.now() - t0;
  },
};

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
  ...timing,
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <HarnessApp />
  </StrictMode>,
);
