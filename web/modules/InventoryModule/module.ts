import { ClipboardList } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';
import { spotlightStep } from '@/ui/tutorials/spotlightStep';

export const inventoryModule: ModuleDescriptor = {
  id: 'inventory',
  route: '/inventory',
  icon: ClipboardList,
  nav: { label: 'Inventario', sub: 'Movimientos y Stock', color: 'white', position: 3 },
  catalog: { label: 'Inventario', description: 'Control de rebano y nacimientos', category: 'production' },
  header: { title: 'Inventario', subtitle: 'Control de rebano y movimientos' },
  permission: { key: 'inventory', label: 'Inventario' },
  help: {
    title: 'Inventario',
    subtitle: 'Entradas, salidas y nacimientos del hato',
    accentColor: 'blue',
    steps: [],
    spotlightSteps: [
      spotlightStep(
        'inventory-movements-tab',
        'Movimientos',
        'Aquí registras entradas, salidas, compras y ventas de animales.',
        'bottom',
      ),
      spotlightStep(
        'inventory-births-tab',
        'Nacimientos',
        'Registra nacimientos — cada uno crea automáticamente un perfil de animal.',
        'bottom',
      ),
    ],
  },
  level: [
    {
      table: 'animals',
      required: true,
      achievements: [
        { id: 'first-animal', label: 'Registrar un animal', atLeast: 1, position: 1 },
        { id: 'ten-animals', label: 'Registrar 10+ animales', atLeast: 10, position: 6 },
      ],
    },
    {
      table: 'inventory_movements',
      required: true,
      achievements: [{ id: 'first-movement', label: 'Registrar un movimiento', atLeast: 1, position: 4 }],
    },
  ],
  screen: lazy(() => import('./InventoryModule')),
};
