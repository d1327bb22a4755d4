// A page that mounts the inventory screen inside the farm context and the animal record's
// provider, as the application shell does, for the births register's end-to-end flow.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { supabase } from '../../core/supabase';
import { HarnessApp } from './HarnessApp';
import '../../index.css';

document.body.className = 'theme-military';

declare global {
  interface Window {
    birthsHarness: { signIn(email: string, password: string): Promise<string | null> };
  }
}

window.birthsHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <HarnessApp />
  </StrictMode>,
);
