export { DeviceProvider, tokenHasDevice } from './DeviceProvider';
export { useDevice, DeviceContext } from './deviceContext';
export type { PairedDevice, DeviceContextValue } from './deviceContext';
export { DevicePairingScreen } from './DevicePairingScreen';
export { PairDeviceDialog } from './PairDeviceDialog';
export { DevicesPanel } from './DevicesPanel';
export { deviceFingerprint } from './deviceFingerprint';
export { formatLastSeen, pairingShareText, PAIRING_METHODS } from './deviceRules';
