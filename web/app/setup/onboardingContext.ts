import { createContext, useContext } from 'react';

export interface OnboardingValue {
  isFirstRun: boolean;
  loading: boolean;
  completeSetup: (modules: string[]) => Promise<void>;
}

export const OnboardingContext = createContext<OnboardingValue | null>(null);

export function useOnboarding(): OnboardingValue {
  const value = useContext(OnboardingContext);
  if (!value) throw new Error('useOnboarding must be used within an OnboardingProvider');
  return value;
}
