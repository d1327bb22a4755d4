// A page that mounts the level badge, the module tutorials and the avatar the way the shell
// does, against a throwaway cloud, for end-to-end flows.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { supabase } from '../../core/supabase';
import { BridgeHarnessApp } from './BridgeHarnessApp';
import '../../index.css';

document.body.className = 'theme-military';

declare global {
  interface Window {
    bridgeHarness: { signIn(email: string, password: string): Promise<string | null> };
  }
}

window.bridgeHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <BridgeHarnessApp />
  </StrictMode>,
);
