import { useMemo, type ReactNode } from 'react';
import { DeviceContext, type DeviceContextValue } from './deviceContext';

/** This page is not a paired device until pairing stores credentials here. */
export function DeviceProvider({ children }: { children: ReactNode }) {
  const value = useMemo<DeviceContextValue>(
    () => ({
      device: null,
      checked: true,
      isResuming: false,
      resumeError: null,
      refreshFromStorage: () => {},
      clearDevice: () => {},
    }),
    [],
  );
  return <DeviceContext.Provider value={value}>{children}</DeviceContext.Provider>;
}
