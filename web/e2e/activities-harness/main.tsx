// A page that mounts the activities screen inside the account and farm providers the way the
// application shell does, for the calendar's end-to-end flows and its benchmark.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { supabase } from '../../core/supabase';
import { HarnessApp } from './HarnessApp';
import '../../index.css';

const theme = new URLSearchParams(location.search).get('theme') ?? 'military';
document.body.className = `theme-${theme}`;

declare global {
  interface Window {
    activitiesHarness: {
      signIn(email: string, password: string): Promise<string | null>;
      /** performance.now() when the page started its screen: the farm known, the screen mounting. */
      startedAt: number;
      /**
       * The month's entries and the farm's work days read plainly through the page's own client,
       * side by side; the milliseconds they took and how many rows each gave.
       */
      plainReads(
        farm: string,
        from: string,
        to: string,
      ): Promise<{ ms: number; entries: number; days: number }>;
    };
  }
}

window.activitiesHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
  startedAt: 0,
  async plainReads(farm, from, to) {
    const { data } = await supabase.auth.getSession();
    const userId = data.session?.user.id ?? '';
    const started = performance.now();
    const [entries, days] = await Promise.all([
      supabase
        .from('calendar_entries')
        .select('*')
        .eq('user_id', userId)
        .gte('entry_date', from)
        .lte('entry_date', to)
        .is('archived_at', null)
        .is('deleted_at', null)
        .eq('hacienda_id', farm)
        .order('pinned', { ascending: false })
        .range(0, 19_999),
      supabase.from('activities').select('*').eq('user_id', userId).eq('hacienda_id', farm).range(0, 19_999),
    ]);
    const ms = performance.now() - started;
    if (entries.error || days.error) throw new Error((entries.error ?? days.error)!.message);
    return { ms, entries: entries.data.length, days: days.data.length };
  },
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <HarnessApp />
  </StrictMode>,
);
