import { DollarSign, HeartPulse, LayoutDashboard, MapPin, Package, type LucideIcon } from 'lucide-react';

export interface ChecklistStep {
  id: 'farm' | 'animal' | 'sale' | 'treatment' | 'explore';
  label: string;
  icon: LucideIcon;
  navigateTo?: string;
  checked: boolean;
}

export const CHECKLIST_STEPS: readonly ChecklistStep[] = [
  { id: 'farm', label: 'Nombra tu finca', icon: MapPin, checked: false },
  {
    id: 'animal',
    label: 'Registra tu primer animal',
    icon: Package,
    navigateTo: 'inventory',
    checked: false,
  },
  { id: 'sale', label: 'Registra una venta', icon: DollarSign, navigateTo: 'sales', checked: false },
  {
    id: 'treatment',
    label: 'Anota un evento sanitario',
    icon: HeartPulse,
    navigateTo: 'health',
    checked: false,
  },
  { id: 'explore', label: 'Explora tu Sala de Situación', icon: LayoutDashboard, checked: false },
];

export interface ChecklistFacts {
  displayName: string;
  animals: number;
  sales: number;
  treatments: number;
}

/** The default name, or blanks, does not count as naming the farm. */
export const isFarmNamed = (name: string) => name.trim() !== '' && name.trim() !== 'Mi Hacienda';

export function markSteps(facts: ChecklistFacts): ChecklistStep[] {
  const done: Record<ChecklistStep['id'], boolean> = {
    farm: isFarmNamed(facts.displayName),
    animal: facts.animals > 0,
    sale: facts.sales > 0,
    treatment: facts.treatments > 0,
    explore: true,
  };
  return CHECKLIST_STEPS.map((s) => ({ ...s, checked: done[s.id] }));
}

export const checklistKeys = (userId: string) => ({
  hidden: `checklist-hidden:${userId}`,
  explored: `explored-situation:${userId}`,
  confetti: `checklist-confetti-shown:${userId}`,
});

export const CHECKLIST_CONFETTI = {
  particleCount: 100,
  spread: 70,
  origin: { y: 0.6 },
  colors: ['#10b981', '#3b82f6', '#f59e0b', '#8b5cf6'],
};
