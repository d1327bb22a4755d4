import { LayoutDashboard } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const situationRoom: ModuleDescriptor = {
  id: 'situation',
  route: '/',
  icon: LayoutDashboard,
  catalog: { label: 'Situation Room', description: 'Dashboard ejecutivo', category: 'management' },
  header: { title: 'Situation Room', subtitle: 'Panel de control e inteligencia' },
  permission: { key: 'situation', label: 'Sala de Situacion' },
  screen: lazy(() => import('./screen/SituationRoom')),
};
