import { createContext, useContext } from 'react';

/** A device paired to the account, as its last resume described it. */
export interface PairedDevice {
  deviceId: string;
  accountId: string;
  deviceKind: 'personal' | 'shared';
  profileId: string | null;
}

export interface DeviceContextValue {
  /**
   * The paired device after a successful resume; null when no credentials are stored or the
   * service no longer knows the device; undefined while not known (also after a failed resume
   * that kept the credentials).
   */
  device: PairedDevice | null | undefined;
  /** Whether the stored credentials have been looked for. */
  checked: boolean;
  isResuming: boolean;
  resumeError: string | null;
  refreshFromStorage: () => Promise<void>;
  clearDevice: () => Promise<void>;
}

export const DeviceContext = createContext<DeviceContextValue | null>(null);

export function useDevice(): DeviceContextValue {
  const value = useContext(DeviceContext);
  if (!value) throw new Error('useDevice must be used inside <DeviceProvider>');
  return value;
}
