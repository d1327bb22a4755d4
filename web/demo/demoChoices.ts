import type { DemoKind } from './demoPresets';

export interface DemoChoice {
  id: DemoKind;
  title: string;
  features: readonly [string, string, string];
  accent: string;
}

// Fixed captions: they describe the datasets, they are not counted from them.
export const DEMO_CHOICES: readonly DemoChoice[] = [
  {
    id: 'bufalo',
    title: 'Búfalos',
    features: ['16 Murrah · Mediterránea', '4 lactancias activas', '80 pesajes + 2 partos'],
    accent: '#8b5cf6',
  },
  {
    id: 'vacuno',
    title: 'Vacuno',
    features: ['16 Holstein · Jersey · Pardo', '4 lactancias activas', '80 pesajes + 2 partos'],
    accent: '#3b82f6',
  },
  {
    id: 'mixto',
    title: 'Mixto',
    features: ['8 búfalos + 8 vacunos', 'Lactancias combinadas', 'Ventas y partos completos'],
    accent: '#10b981',
  },
];

export const DEMO_CONFETTI = {
  particleCount: 120,
  spread: 80,
  origin: { y: 0.55 },
  colors: ['#10b981', '#3b82f6', '#f59e0b', '#8b5cf6', '#ef4444'],
};
