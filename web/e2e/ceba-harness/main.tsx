// A page that mounts the fattening screen inside the farm context the way the application shell
// does.
import { supabase } from '../../core/supabase';
import { cebaModule } from '../../modules/CebaModule/module';
import '../../index.css';
import { mountFarmScreen } from '../harness/mountFarmScreen';

document.body.className = 'theme-military';

declare global {
  interface Window {
    cebaHarness: { signIn(email: string, password: string): Promise<string | null> };
  }
}

window.cebaHarness = {
  async signIn(email, password) {
    const { error } = await supabase.auth.signInWithPassword({ email, password });
    return error ? error.message : null;
  },
};

const Screen = cebaModule.screen!;

mountFarmScreen(Screen);
