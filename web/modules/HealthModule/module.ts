import { ShieldPlus } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';
import { spotlightStep } from '@/ui/tutorials/spotlightStep';

export const healthModule: ModuleDescriptor = {
  id: 'health',
  route: '/health',
  icon: ShieldPlus,
  nav: { label: 'Plan Sanitario', sub: 'Vacunas y Tratamientos', color: 'emerald', position: 2 },
  catalog: { label: 'Plan Sanitario', description: 'Vacunas y tratamientos', category: 'production' },
  header: { title: 'Sanidad Animal', subtitle: 'Calendario de vacunacion y tratamientos' },
  permission: { key: 'health', label: 'Sanidad' },
  help: {
    title: 'Sanidad',
    subtitle: 'Vacunas, desparasitantes y tratamientos',
    accentColor: 'rose',
    steps: [],
    spotlightSteps: [
      spotlightStep(
        'new-treatment',
        'Nuevo evento sanitario',
        'Registra vacunas, desparasitantes o cualquier tratamiento para tu hato.',
        'bottom',
      ),
      spotlightStep(
        'health-filters',
        'Filtra por tipo',
        'Usa los filtros para ver solo vacunas, desparasitantes o tratamientos activos.',
        'bottom',
      ),
    ],
  },
  level: [
    {
      table: 'treatments',
      required: true,
      achievements: [{ id: 'first-treatment', label: 'Anotar un tratamiento', atLeast: 1, position: 3 }],
    },
  ],
  screen: lazy(() => import('./HealthModule')),
};
