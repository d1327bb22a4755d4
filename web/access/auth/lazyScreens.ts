import { lazy } from 'react';

// Each screen is its own unit: a signed-in start never loads the sign-in screen, and the reverse.
export const LoginScreen = lazy(() => import('./LoginScreen').then((m) => ({ default: m.LoginScreen })));
export const PasswordRecoveryScreen = lazy(() =>
  import('./PasswordRecoveryScreen').then((m) => ({ default: m.PasswordRecoveryScreen })),
);
export const AccountPasswordCard = lazy(() =>
  import('./AccountPasswordCard').then((m) => ({ default: m.AccountPasswordCard })),
);
