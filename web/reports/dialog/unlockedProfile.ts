import { createContext } from 'react';

/** The unlocked local profile's display name, when the access layer provides one. */
export const UnlockedProfileNameContext = createContext<string | null>(null);
