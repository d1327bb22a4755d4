import { GitBranch, Package, RefreshCw } from 'lucide-react';
import { lazy } from 'react';
import type { ModuleDescriptor } from '@/modules/moduleDescriptor';

export const genealogyModule: ModuleDescriptor = {
  id: 'genealogy',
  route: '/genealogy',
  icon: GitBranch,
  nav: { label: 'Genealogia', sub: 'Arbol y parentescos', color: 'green', position: 4 },
  catalog: {
    label: 'Genealogia',
    description: 'Arbol familiar, ascendencia y descendencia animal',
    category: 'production',
  },
  header: { title: 'Genealogia', subtitle: 'Arbol genealogico, ascendencia y descendencia' },
  permission: { key: 'genealogy', label: 'Genealogia' },
  help: {
    title: 'Genealogía',
    subtitle: 'Árbol genealógico y registros de reproducción',
    accentColor: 'green',
    steps: [
      {
        title: 'Explora el árbol familiar',
        description:
          'Elige un animal y verás a sus padres, abuelos y descendientes en un árbol que se arma solo.',
        icon: GitBranch,
        tip: 'Registra madre y padre al dar de alta cada animal para que el árbol crezca completo.',
      },
      {
        title: 'Navega hacia arriba y abajo',
        description:
          'Pulsa cualquier pariente del árbol para centrarlo y recorrer su línea hacia arriba o hacia abajo.',
        icon: RefreshCw,
      },
      {
        title: 'Conectado con Inventario',
        description:
          'Los datos vienen del Inventario: un nacimiento registrado allí aparece aquí con su madre al momento.',
        icon: Package,
        tip: 'Corrige un parentesco desde la ficha del animal y el árbol se actualiza.',
      },
    ],
  },
  screen: lazy(() => import('./GenealogyModule')),
};
