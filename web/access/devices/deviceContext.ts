import { createContext, useContext } from 'react';

/** A device paired to the account. */
export interface PairedDevice {
  deviceId: string;
  deviceKind: 'personal' | 'shared';
  profileId: string | null;
}

export interface DeviceContextValue {
  device: PairedDevice | null;
  /** Whether the stored credentials have been looked for. */
  checked: boolean;
  isResuming: boolean;
  resumeError: string | null;
  refreshFromStorage: () => void;
  clearDevice: () => void;
}

export const DeviceContext = createContext<DeviceContextValue | null>(null);

export function useDevice(): DeviceContextValue {
  const value = useContext(DeviceContext);
  if (!value) throw new Error('useDevice must be used inside <DeviceProvider>');
  return value;
}
