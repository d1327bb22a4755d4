import { Beef, FileDown, LogOut, Scale } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const cebaModule: ModuleDescriptor = {
  id: 'ceba',
  route: '/ceba',
  icon: Beef,
  nav: { label: 'Ceba', sub: 'Engorde y Trazabilidad', color: 'amber', position: 10 },
  catalog: { label: 'Ceba', description: 'Engorde y trazabilidad animal', category: 'production' },
  header: { title: 'Modulo de Ceba', subtitle: 'Trazabilidad de animales de engorde' },
  permission: { key: 'ceba', label: 'Ceba' },
  help: {
    title: 'Ceba',
    subtitle: 'Engorde, trazabilidad y rentabilidad de lotes',
    accentColor: 'amber',
    steps: [
      {
        title: 'Lotes y animales',
        description:
          'Agrupa los animales de engorde en lotes con su fecha de entrada, peso y costo de compra.',
        icon: Beef,
        tip: 'Un lote por potrero o por compra facilita comparar resultados.',
      },
      {
        title: 'Pesaje masivo y GDP',
        description:
          'Pesa todo el lote de una vez y el sistema calcula la ganancia diaria de peso de cada animal.',
        icon: Scale,
        tip: 'Pesa cada 30 días para seguir bien la curva de engorde.',
      },
      {
        title: 'Movimientos y salidas',
        description:
          'Registra traslados entre lotes, ventas y muertes; la rentabilidad del lote se recalcula sola.',
        icon: LogOut,
      },
      {
        title: 'Selección múltiple y exportación',
        description:
          'Selecciona varios animales para moverlos o venderlos juntos y exporta el lote a una hoja de cálculo.',
        icon: FileDown,
        tip: 'Mantén pulsada la tecla Mayúsculas para seleccionar un rango de animales.',
      },
    ],
  },
  level: [
    {
      table: 'ceba_lotes',
      achievements: [{ id: 'ceba', label: 'Crear un lote de ceba', atLeast: 1, position: 8 }],
    },
  ],
  screen: lazy(() => import('./CebaModule')),
};
