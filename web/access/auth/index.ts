export { AuthProvider } from './AuthProvider';
export { useAuth } from './useAuth';
export type { AuthState } from './authContext';
export { describeAuthError } from './describeAuthError';
export { passwordStrength, type PasswordStrength } from './passwordStrength';
export { PasswordStrengthMeter } from './PasswordStrengthMeter';
export { LoginScreen, PasswordRecoveryScreen, AccountPasswordCard } from './lazyScreens';
