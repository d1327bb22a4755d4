export { demoDataService, insertDemoData, removeDemoData, hasDemoData } from './demoDataService';
export type { DemoKind } from './demoPresets';
export type { DemoDataIds } from './demoDataStore';
export { DemoDataPrompt, type DemoDataPromptProps } from './DemoDataPrompt';
export { burstConfetti } from './celebrate';
