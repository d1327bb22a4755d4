import { supabase } from '@/core/supabase';

/** Creates the caller's account with its system roles; the caller becomes its owner. */
export async function bootstrapMyAccount(): Promise<void> {
  const { error } = await supabase.rpc('bootstrap_my_account');
  if (error) throw new Error(error.message || 'No se pudo crear la cuenta');
}
