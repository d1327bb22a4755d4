import { createClient } from '@supabase/supabase-js';
import { deployment } from '@/platform/deployment';
import { timedFetch } from './timedFetch';

/** The page counts as configured when the build carries a public client key. */
export const isCloudConfigured = Boolean(deployment.cloudPublicKey);

if (!isCloudConfigured) console.warn('Supabase credentials missing. Check your .env file.');

/** The page's single client of the database service. */
export const supabase = createClient(
  deployment.cloudUrl || 'http://127.0.0.1:54321',
  // The client refuses an empty key; without one nothing can sign in anyway.
  deployment.cloudPublicKey || 'unconfigured',
  {
    auth: {
      persistSession: isCloudConfigured,
      autoRefreshToken: isCloudConfigured,
      detectSessionInUrl: false,
    },
    global: { fetch: timedFetch() },
  },
);
