import { DollarSign, ShoppingCart } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';
import { spotlightStep } from '@/ui/tutorials/spotlightStep';

export const salesModule: ModuleDescriptor = {
  id: 'sales',
  route: '/sales',
  icon: DollarSign,
  nav: { label: 'Finanzas', sub: 'Ventas de Leche', color: 'yellow', position: 1 },
  catalog: { label: 'Finanzas', description: 'Ventas de leche y control financiero', category: 'core' },
  header: { title: 'Gestion Financiera', subtitle: 'Monitoreo de ingresos y produccion lechera' },
  permission: { key: 'sales', label: 'Ventas' },
  help: {
    title: 'Ventas',
    subtitle: 'Ventas de leche y tasas de cambio',
    accentColor: 'emerald',
    steps: [],
    spotlightSteps: [
      spotlightStep(
        'new-sale',
        'Registra tu primera venta',
        'Haz clic aquí para agregar una venta de leche. Puedes registrar en COP, USD o Bs.',
        'bottom',
      ),
      spotlightStep(
        'rates-widget',
        'Tasas de cambio',
        'Aquí se muestran las tasas BCV, P2P y COP actualizadas automáticamente.',
        'left',
      ),
      spotlightStep(
        'compare-buyers',
        'Compara compradores',
        'Analiza qué comprador te ofrece mejor precio por litro.',
        'bottom',
      ),
    ],
  },
  level: [
    {
      table: 'sales',
      required: true,
      achievements: [
        { id: 'first-sale', label: 'Registrar una venta', atLeast: 1, position: 2 },
        { id: 'five-sales', label: 'Registrar 5+ ventas', atLeast: 5, position: 5 },
      ],
    },
  ],
  screen: lazy(() => import('./SalesModule')),
};

export const buyersModule: ModuleDescriptor = {
  id: 'buyers',
  icon: ShoppingCart,
  catalog: { label: 'Compradores', description: 'Precios y contratos comerciales', category: 'core' },
};
