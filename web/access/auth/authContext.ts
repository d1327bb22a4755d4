import { createContext } from 'react';
import type { Session, User } from '@supabase/supabase-js';

export interface AuthState {
  user: User | null;
  session: Session | null;
  loading: boolean;
  signOut: () => Promise<void>;
  isPasswordRecovery: boolean;
  clearPasswordRecovery: () => void;
}

export const SIGNED_OUT_DEFAULT: AuthState = {
  user: null,
  session: null,
  loading: true,
  signOut: async () => {},
  isPasswordRecovery: false,
  clearPasswordRecovery: () => {},
};

export const AuthContext = createContext<AuthState>(SIGNED_OUT_DEFAULT);
