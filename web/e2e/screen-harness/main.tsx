// A page that mounts one module's screen inside the farm context, the way the application shell
// does, for the screen's end-to-end flows. Files the screen saves go out as downloads.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { supabase } from '../../core/supabase';
import { filterRadarEvents } from '../../modules/TracerModule/radar/radarRules';
import { visibleWeaningEntries } from '../../modules/WeaningModule/board/weaningBoardView';
import { HarnessApp } from './HarnessApp';
import '../../index.css';

declare global {
  interface Window {
    screenHarness: {
      signIn(email: string, password: string): Promise<string | null>;
      /** Opens an animal's record, on a page loaded with `&ficha=real`. */
      openFicha(animalId: string): void;
      // The screens' own filters, for the benchmark that times them in the browser.
      filters: {
        visibleWeaningEntries: typeof visibleWeaningEntries;
        filterRadarEvents: typeof filterRadarEvents;
      };
    };
  }
}

window.screenHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
  openFicha: () => {},
  filters: { visibleWeaningEntries, filterRadarEvents },
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <HarnessApp />
  </StrictMode>,
);
