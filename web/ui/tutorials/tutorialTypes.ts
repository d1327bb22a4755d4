import type { LucideIcon } from 'lucide-react';

export interface TutorialStep {
  title: string;
  description: string;
  icon: LucideIcon;
  tip?: string;
}

export type SpotlightPosition = 'bottom' | 'top' | 'left' | 'right';

export interface SpotlightStep {
  /** Always `[data-tutorial="<target>"]`: screens mark what a tour points at. */
  selector: string;
  title: string;
  message: string;
  position?: SpotlightPosition;
}

export interface ModuleTutorial {
  moduleId: string;
  title: string;
  subtitle: string;
  accentColor: string;
  steps: TutorialStep[];
  spotlightSteps?: SpotlightStep[];
}
