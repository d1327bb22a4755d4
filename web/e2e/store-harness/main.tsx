// A page that mounts the store's or the archive's screen inside the farm context the way the
// application shell does, and reaches the store's services for the older-store move.
import { supabase } from '../../core/supabase';
import { suppliesModule } from '../../modules/SuppliesModule/module';
import { documentsModule } from '../../modules/DocumentsModule/module';
import { suppliesService } from '../../modules/SuppliesModule/services/suppliesService';
import '../../index.css';
import { mountFarmScreen } from '../harness/mountFarmScreen';

document.body.className = 'theme-military';

declare global {
  interface Window {
    storeHarness: {
      signIn(email: string, password: string): Promise<string | null>;
      migrateSupplies(): Promise<{ result?: unknown; error?: string }>;
    };
  }
}

window.storeHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
  async migrateSupplies() {
    try {
      return { result: await suppliesService.migrateLocalToCloud() };
    } catch (error) {
      return { error: error instanceof Error ? error.message : JSON.stringify(error) };
    }
  },
};

const Screen = (window.location.hash === '#documents' ? documentsModule : suppliesModule).screen!;

mountFarmScreen(Screen);
