export {
  demoDataService,
  insertDemoData,
  removeDemoData,
  hasDemoData,
  demoRowsLeft,
} from './demoDataService';
export { demoRemovalText, type DemoRemovalResult } from './demoDataStore';
export type { DemoKind } from './demoPresets';
export type { DemoDataIds } from './demoDataStore';
export { DemoDataPrompt, type DemoDataPromptProps } from './DemoDataPrompt';
export { burstConfetti } from './celebrate';
