import { lazy } from 'react';
import { Activity, FileText, Route, ScanSearch } from 'lucide-react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const tracerModule: ModuleDescriptor = {
  id: 'tracer',
  route: '/tracer',
  icon: Route,
  nav: { label: 'Trazabilidad', sub: 'Historial por Animal', color: 'violet', position: 14 },
  catalog: { label: 'Trazabilidad', description: 'Historial completo por animal', category: 'management' },
  permission: { key: 'tracer', label: 'Trazabilidad' },
  help: {
    title: 'Trazabilidad',
    subtitle: 'Historial completo de cada animal',
    accentColor: 'violet',
    steps: [
      {
        title: 'Busca cualquier animal',
        description:
          'Escribe el número de arete o nombre del animal en el buscador. El sistema encuentra el animal instantáneamente sin importar cuántos tengas registrados.',
        icon: ScanSearch,
        tip: 'La búsqueda funciona incluso con aretes parciales o nombres incompletos.',
      },
      {
        title: 'Historial cronológico completo',
        description:
          'Toda la historia del animal aparece en orden cronológico: nacimiento, vacunas, tratamientos, pesajes, cambios de potrero, eventos reproductivos y movimientos.',
        icon: Activity,
      },
      {
        title: 'Exporta el historial',
        description:
          'Genera un reporte PDF con el historial completo del animal. Útil para certificaciones sanitarias, ventas, o documentación oficial.',
        icon: FileText,
        tip: 'El reporte incluye toda la trazabilidad exigida por entes reguladores ganaderos.',
      },
    ],
  },
  screen: lazy(() => import('./TracerModule')),
};
