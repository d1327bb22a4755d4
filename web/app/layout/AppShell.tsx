import { Suspense, lazy } from 'react';
import { LoginScreen, PasswordRecoveryScreen, useAuth } from '@/access/auth';
import { usePermissions } from '@/access/permissions/usePermissions';
import { ErrorBoundary } from '@/ui/notices/ErrorBoundary';
import { useModuleConfig } from '../moduleConfig/moduleConfigContext';
import { useOnboarding } from '../setup/onboardingContext';
import { FullScreenSpinner } from './FullScreenSpinner';

const MainLayout = lazy(() => import('./MainLayout').then((m) => ({ default: m.MainLayout })));
const SetupWizard = lazy(() => import('../setup/SetupWizard').then((m) => ({ default: m.SetupWizard })));

/** Decides what fills the window: a spinner, the wizard, the sign-in or recovery screen, or the layout. */
export function AppShell() {
  const { user, loading, isPasswordRecovery } = useAuth();
  const { isLoading: selectionLoading } = useModuleConfig();
  const { isFirstRun, loading: onboardingLoading } = useOnboarding();
  const permissions = usePermissions();

  let screen;
  if (loading || (user && (selectionLoading || onboardingLoading))) return <FullScreenSpinner />;
  if (isFirstRun && user && !permissions.loading && permissions.isOwner)
    screen = <SetupWizard onComplete={() => {}} />;
  else if (!user) screen = <LoginScreen />;
  else if (isPasswordRecovery) screen = <PasswordRecoveryScreen />;
  else
    screen = (
      <ErrorBoundary>
        <MainLayout permissions={permissions} />
      </ErrorBoundary>
    );
  return <Suspense fallback={<FullScreenSpinner />}>{screen}</Suspense>;
}
