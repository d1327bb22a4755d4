// A page that mounts the pastures screen inside the farm context the way the application shell
// does.
import { supabase } from '../../core/supabase';
import { potrerosModule } from '../../modules/PotrerosModule/module';
import '../../index.css';
import { mountFarmScreen } from '../harness/mountFarmScreen';

document.body.className = 'theme-military';

declare global {
  interface Window {
    potrerosHarness: { signIn(email: string, password: string): Promise<string | null> };
  }
}

window.potrerosHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
};

const Screen = potrerosModule.screen!;

mountFarmScreen(Screen);
