// What the page's own services see as their client: a test file that calls them replaces the
// page's client module with this one,
//   vi.mock('../../../web/core/supabase', () => import('./pageSupabase'));
// and points it at the signed-in account whose farm the services work on (`bindPage`).
import type { SupabaseClient } from "@supabase/supabase-js";

/** The client the page's services call; a live binding, so a later `usePageClient` reaches them. */
export let supabase: SupabaseClient | null = null;

/** The page reports a configured cloud, as it does when built with a client key. */
export const isCloudConfigured = true;

export function usePageClient(client: SupabaseClient | null): void {
  supabase = client;
}
