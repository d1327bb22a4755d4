// A page that mounts the personnel screen, the expenses tab or the profit-and-loss card inside the
// farm context, for their end-to-end flows: `?view=personnel|expenses|pnl`, `&rates=bcv,p2p,cop,euro`
// and `&theme=nothing`. Files the screens save go out as downloads.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { supabase } from '../../core/supabase';
import { HarnessApp } from './HarnessApp';
import '../../index.css';

declare global {
  interface Window {
    moneyHarness: { signIn(email: string, password: string): Promise<string | null> };
  }
}

window.moneyHarness = {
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
