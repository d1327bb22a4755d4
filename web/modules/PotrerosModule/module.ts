import { Map, RefreshCw, Users } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const potrerosModule: ModuleDescriptor = {
  id: 'potreros',
  route: '/potreros',
  icon: Map,
  nav: { label: 'Potreros', sub: 'Mapa y Rotación', color: 'teal', position: 12 },
  catalog: { label: 'Potreros', description: 'Mapa y rotacion de ganado', category: 'production' },
  header: { title: 'Potreros', subtitle: 'Mapa interactivo y rotacion de lotes' },
  permission: { key: 'potreros', label: 'Potreros' },
  help: {
    title: 'Potreros',
    subtitle: 'Mapa de la finca y rotación de pasturas',
    accentColor: 'teal',
    steps: [
      {
        title: 'Dibuja el mapa de tu finca',
        description:
          'Traza los potreros sobre el mapa o importa un plano DXF; el área de cada uno se calcula sola.',
        icon: Map,
        tip: 'Un plano del agrimensor en DXF ahorra dibujar a mano.',
      },
      {
        title: 'Asigna animales a potreros',
        description: 'Indica qué animales o lotes pastan en cada potrero y cuántos caben según su carga.',
        icon: Users,
      },
      {
        title: 'Controla la rotación',
        description: 'El historial muestra cuántos días lleva ocupado o en descanso cada potrero.',
        icon: RefreshCw,
        tip: 'Respeta los días de descanso para que la pastura se recupere.',
      },
    ],
  },
  screen: lazy(() => import('./PotrerosModule')),
};
