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
      /** performance.now() when the page started its screen. */
      startedAt: number;
    };
  }
}

window.activitiesHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
  startedAt: 0,
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <HarnessApp />
  </StrictMode>,
);
