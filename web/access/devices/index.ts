export { DeviceProvider } from './DeviceProvider';
export { useDevice, DeviceContext } from './deviceContext';
export type { PairedDevice, DeviceContextValue } from './deviceContext';
