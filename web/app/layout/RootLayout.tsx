import type { ReactNode } from 'react';
import { useNavigate } from '@tanstack/react-router';
import { AuthProvider, useAuth } from '@/access/auth';
import { DeviceProvider } from '@/access/devices/DeviceProvider';
import { ProfileProvider, useActiveProfile } from '@/access/profiles';
import { HaciendaProvider } from '@/core/hacienda/HaciendaProvider';
import { HaciendaScopeBoundary } from '@/core/hacienda/HaciendaScopeBoundary';
import { AnimalFichaProvider } from '@/core/ficha/AnimalFichaProvider';
import { ModuleConfigProvider } from '../moduleConfig/ModuleConfigProvider';
import { OnboardingProvider } from '../setup/OnboardingProvider';
import { AppGate } from './AppGate';
import { KeyedScope } from './KeyedScope';

function UserKeyedScope({ children }: { children: ReactNode }) {
  const { user } = useAuth();
  return <KeyedScope scopeKey={user?.id ?? 'anon'}>{children}</KeyedScope>;
}

/** The farm context narrowed to the unlocked profile's farms. */
function ProfileHaciendaProvider({ children }: { children: ReactNode }) {
  const { activeProfile, haciendas } = useActiveProfile();
  return (
    <HaciendaProvider
      profileUnlocked={activeProfile !== null}
      profileHaciendaIds={haciendas.map((h) => h.id)}
    >
      {children}
    </HaciendaProvider>
  );
}

const loadFichaNeighbours = () => import('../ficha/fichaNeighbours').then((m) => m.fichaNeighbours);

/** The animal record, openable from every screen and overlay under it. */
function FichaScope({ children }: { children: ReactNode }) {
  const navigate = useNavigate();
  return (
    <AnimalFichaProvider
      navigate={(path) => void navigate({ to: path })}
      loadNeighbours={loadFichaNeighbours}
    >
      {children}
    </AnimalFichaProvider>
  );
}

/** The provider tree every path renders, outermost first; each provider may read those above it. */
export function RootLayout() {
  return (
    <DeviceProvider>
      <AuthProvider>
        <UserKeyedScope>
          <ProfileProvider>
            <ProfileHaciendaProvider>
              <ModuleConfigProvider>
                <OnboardingProvider>
                  <HaciendaScopeBoundary>
                    <FichaScope>
                      <AppGate />
                    </FichaScope>
                  </HaciendaScopeBoundary>
                </OnboardingProvider>
              </ModuleConfigProvider>
            </ProfileHaciendaProvider>
          </ProfileProvider>
        </UserKeyedScope>
      </AuthProvider>
    </DeviceProvider>
  );
}
