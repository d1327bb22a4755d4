import { lazy } from 'react';
import { Baby, Calendar, CalendarDays, ChartNoAxesColumn } from 'lucide-react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const weaningModule: ModuleDescriptor = {
  id: 'weaning',
  route: '/weaning',
  icon: Baby,
  nav: { label: 'Destetes', sub: 'Lactancia, filtros y reportes', color: 'cyan', position: 6 },
  catalog: {
    label: 'Destetes',
    description: 'Seguimiento, filtros y reportes de destete',
    category: 'production',
  },
  header: { title: 'Destetes', subtitle: 'Seguimiento, filtros y reportes de destete' },
  permission: { key: 'weaning', label: 'Destete' },
  help: {
    title: 'Destetes',
    subtitle: 'Control de lactancia y destete de becerros',
    accentColor: 'cyan',
    steps: [
      {
        title: 'Registra el destete',
        description:
          'Anota la fecha y el peso de cada becerro al destetarlo; su madre queda libre para el próximo servicio.',
        icon: CalendarDays,
        tip: 'Pesar al destete te permite comparar el desempeño de cada madre.',
      },
      {
        title: 'Reportes de lactancia',
        description: 'Consulta cuántos días mamó cada becerro y el peso ganado hasta el destete.',
        icon: ChartNoAxesColumn,
      },
      {
        title: 'Análisis estacional',
        description:
          'Compara los destetes por mes para ver en qué época del año se logran los mejores pesos.',
        icon: Calendar,
        tip: 'Usa el análisis para planificar los servicios de la próxima temporada.',
      },
    ],
  },
  level: [
    {
      table: 'weaning_events',
      achievements: [{ id: 'weaning', label: 'Registrar un destete', atLeast: 1, position: 9 }],
    },
  ],
  screen: lazy(() => import('./WeaningModule')),
};
