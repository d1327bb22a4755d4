import { Activity, Droplets, Milk, TrendingUp } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const milkWeighingModule: ModuleDescriptor = {
  id: 'milk_weighing',
  route: '/milk_weighing',
  icon: Milk,
  nav: { label: 'Pesaje Leche', sub: 'Control lechero por animal', color: 'sky', position: 13 },
  catalog: {
    label: 'Pesaje de Leche',
    description: 'Control lechero y produccion por animal',
    category: 'production',
  },
  permission: { key: 'milk_weighing', label: 'Pesaje de Leche' },
  help: {
    title: 'Pesaje de Leche',
    subtitle: 'Control individual de producción láctea por animal',
    accentColor: 'teal',
    steps: [
      {
        title: 'Planilla de control lechero',
        description:
          'Anota los litros de cada vaca en el ordeño del día, en una planilla pensada para llenarse rápido.',
        icon: Droplets,
        tip: 'Pesa siempre a la misma hora para que las comparaciones sean justas.',
      },
      {
        title: 'Gestión de lactancias',
        description:
          'Cada pesaje se suma a la lactancia en curso de la vaca, que se abre con el parto y se cierra al secarla.',
        icon: Activity,
        tip: 'Cierra la lactancia al secar la vaca para que sus totales queden completos.',
      },
      {
        title: 'Historial y exportación',
        description: 'Revisa la curva de producción de cada animal y exporta la planilla para tus registros.',
        icon: TrendingUp,
        tip: 'La exportación sirve para presentar la producción a tu comprador.',
      },
    ],
  },
  level: [
    {
      table: 'milk_weighing_records',
      achievements: [{ id: 'milk', label: 'Registrar pesaje de leche', atLeast: 1, position: 10 }],
    },
  ],
  screen: lazy(() => import('./MilkWeighingModule')),
};
