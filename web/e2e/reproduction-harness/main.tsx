// A page that mounts the reproduction screen inside the farm context, the way the application shell
// does, for the screen's end-to-end flows.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { supabase } from '../../core/supabase';
import { HarnessApp } from './HarnessApp';
import '../../index.css';

declare global {
  interface Window {
    reproductionHarness: { signIn(email: string, password: string): Promise<string | null> };
  }
}

window.reproductionHarness = {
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
