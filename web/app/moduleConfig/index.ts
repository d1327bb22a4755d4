export * from './moduleCatalog';
export { ModuleConfigProvider, SETTINGS_LOAD_ERROR } from './ModuleConfigProvider';
export { useModuleConfig, type ModuleConfigValue } from './moduleConfigContext';
export { useModuleFeatureFlags } from '@/core/featureFlags/useModuleFeatureFlags';
export { FEATURE_CATALOG, type FeatureFlagDefinition } from './featureFlags';
export { ModuleSettingsPanel } from './ModuleSettingsPanel';
export { AdvancedFeaturesPanel } from './AdvancedFeaturesPanel';
