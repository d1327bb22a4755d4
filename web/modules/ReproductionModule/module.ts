import { CalendarDays, Heart, TriangleAlert } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const reproductionModule: ModuleDescriptor = {
  id: 'reproduction',
  route: '/reproduction',
  icon: Heart,
  nav: { label: 'Reproduccion', sub: 'Posparto y prenez', color: 'rose', position: 5 },
  catalog: {
    label: 'Reproduccion',
    description: 'Posparto, dias abiertos y estados de prenez',
    category: 'production',
  },
  header: { title: 'Reproduccion', subtitle: 'Control posparto, dias abiertos y prenez' },
  permission: { key: 'reproduction', label: 'Reproduccion' },
  help: {
    title: 'Reproducción',
    subtitle: 'Seguimiento reproductivo y gestacional del hato',
    accentColor: 'rose',
    steps: [
      {
        title: 'Estado reproductivo por hembra',
        description:
          'Cada hembra muestra si está vacía, servida, preñada o recién parida, con la fecha del último evento.',
        icon: Heart,
        tip: 'Registra servicios y palpaciones el mismo día para que el estado sea fiable.',
      },
      {
        title: 'Días abiertos automáticos',
        description:
          'El sistema cuenta los días desde el último parto hasta la nueva preñez sin que tengas que calcularlos.',
        icon: CalendarDays,
      },
      {
        title: 'Identifica animales problemáticos',
        description:
          'Las hembras con muchos días abiertos o servicios repetidos se marcan para que las revise el veterinario.',
        icon: TriangleAlert,
        tip: 'Filtra por estado para armar la lista de la próxima visita veterinaria.',
      },
    ],
  },
  level: [
    {
      table: 'reproduction_cycles',
      achievements: [{ id: 'reproduction', label: 'Usar Reproducción', atLeast: 1, position: 7 }],
    },
  ],
  screen: lazy(() => import('./ReproductionModule')),
};
