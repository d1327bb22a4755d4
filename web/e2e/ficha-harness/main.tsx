// A page that mounts the farm context, the animal record's provider and the global search the
// way the application shell does, for the record's end-to-end flows and its benchmark.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { supabase } from '../../core/supabase';
import { HarnessApp } from './HarnessApp';
import '../../index.css';

document.body.className = 'theme-military';

declare global {
  interface Window {
    fichaHarness: {
      signIn(email: string, password: string): Promise<string | null>;
      navigatedTo: string[];
    };
  }
}

window.fichaHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
  navigatedTo: [],
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <HarnessApp />
  </StrictMode>,
);
