import { Suspense, lazy } from 'react';
import { LoginScreen, PasswordRecoveryScreen, useAuth } from '../../access/auth';
import { ErrorBoundary } from '../notices/ErrorBoundary';
import { FullScreenSpinner } from './FullScreenSpinner';

const MainLayout = lazy(() => import('./MainLayout').then((m) => ({ default: m.MainLayout })));

/** Decides what fills the window: a spinner, the sign-in screen, the recovery screen or the layout. */
export function AppShell() {
  const { user, loading, isPasswordRecovery } = useAuth();
  let screen;
  if (loading) return <FullScreenSpinner />;
  if (!user) screen = <LoginScreen />;
  else if (isPasswordRecovery) screen = <PasswordRecoveryScreen />;
  else
    screen = (
      <ErrorBoundary>
        <MainLayout />
      </ErrorBoundary>
    );
  return <Suspense fallback={<FullScreenSpinner />}>{screen}</Suspense>;
}
