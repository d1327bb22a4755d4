import { Archive, Layers, Package, TriangleAlert } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const suppliesModule: ModuleDescriptor = {
  id: 'supplies',
  route: '/supplies',
  icon: Archive,
  nav: { label: 'Bodega', sub: 'Insumos y Inventario', color: 'purple', position: 7 },
  catalog: {
    label: 'Bodega',
    description: 'Gestion de insumos, medicinas y alimentos',
    category: 'production',
  },
  header: { title: 'Bodega', subtitle: 'Gestion visual de medicinas, alimentos y herramientas' },
  permission: { key: 'supplies', label: 'Insumos' },
  help: {
    title: 'Bodega',
    subtitle: 'Inventario de medicamentos, alimentos y herramientas',
    accentColor: 'purple',
    steps: [
      {
        title: 'Organiza por estantes',
        description:
          'Crea estantes como en tu depósito real y coloca en ellos medicamentos, alimentos y herramientas.',
        icon: Layers,
        tip: 'Nombra los estantes igual que en la finca para encontrar todo rápido.',
      },
      {
        title: 'Control de stock',
        description:
          'Registra entradas y salidas; los tratamientos de Sanidad descuentan los medicamentos usados.',
        icon: Package,
      },
      {
        title: 'Alertas de stock bajo',
        description: 'Define un mínimo para cada insumo y la bodega te avisa cuando haga falta reponerlo.',
        icon: TriangleAlert,
        tip: 'Revisa las alertas antes de cada viaje al pueblo.',
      },
    ],
  },
  screen: lazy(() => import('./SuppliesModule')),
};
