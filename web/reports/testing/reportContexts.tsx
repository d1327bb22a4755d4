import type { ReactNode } from 'react';
import type { User } from '@supabase/supabase-js';
import { AuthContext, SIGNED_OUT_DEFAULT } from '@/access/auth/authContext';
import { ProfileContext, type ProfileContextValue } from '@/access/profiles/profileContext';
import { HaciendaContext, type HaciendaContextValue } from '@/core/hacienda/haciendaContext';
import type { Hacienda } from '@/core/hacienda/haciendaTypes';

export const OWNER_ID = 'owner-1';

export function testFarm(changes: Partial<Hacienda> = {}): Hacienda {
  return {
    id: 'farm-1',
    user_id: OWNER_ID,
    nombre: 'La Esperanza',
    logo_url: null,
    use_custom_logo: false,
    rif_id: 'J-123',
    is_default: true,
    created_at: '',
    updated_at: '',
    ...changes,
  };
}

// No local profile is unlocked: rights come from the account's own permissions.
const NO_PROFILE: ProfileContextValue = {
  activeProfile: null,
  haciendas: [],
  permissions: new Set(),
  setActiveProfile: () => {},
  lockProfile: () => {},
  hasFilteredHaciendas: false,
};

/** The signed-in user, the (absent) local profile and the active farm that report components read, for unit tests. */
export function ReportContexts({
  children,
  user = { id: OWNER_ID, email: 'ana@finca.test', user_metadata: {} },
  farm = testFarm(),
  logoUrl = '',
}: {
  children: ReactNode;
  user?: Partial<User> | null;
  farm?: Hacienda | null;
  logoUrl?: string;
}) {
  const hacienda = {
    activeHacienda: farm,
    activeHaciendaId: farm?.id ?? null,
    getLogoUrl: () => logoUrl,
    getDisplayName: () => farm?.nombre ?? 'Mi Hacienda',
  } as unknown as HaciendaContextValue;
  return (
    <AuthContext.Provider value={{ ...SIGNED_OUT_DEFAULT, loading: false, user: user as User | null }}>
      <ProfileContext.Provider value={NO_PROFILE}>
        <HaciendaContext.Provider value={hacienda}>{children}</HaciendaContext.Provider>
      </ProfileContext.Provider>
    </AuthContext.Provider>
  );
}
