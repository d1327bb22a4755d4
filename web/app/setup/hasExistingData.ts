import { supabase } from '@/core/supabase';

/**
 * Whether the user can see any live farm or any animal. Throws when either count cannot be read,
 * so that an unreadable account is never taken for an empty one.
 */
export async function hasExistingData(): Promise<boolean> {
  const [farms, animals] = await Promise.all([
    supabase.from('haciendas').select('id', { count: 'exact', head: true }).is('deleted_at', null),
    supabase.from('animals').select('id', { count: 'exact', head: true }),
  ]);
  if (farms.error) throw farms.error;
  if (animals.error) throw animals.error;
  return (farms.count ?? 0) > 0 || (animals.count ?? 0) > 0;
}
