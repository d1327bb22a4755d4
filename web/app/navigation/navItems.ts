import type { LucideIcon } from 'lucide-react';
import { moduleIcon } from './moduleIcons';

export interface NavItem {
  id: string;
  label: string;
  sub: string;
  Icon: LucideIcon;
  color: string;
}

const item = (id: string, label: string, sub: string, color: string): NavItem => ({
  id,
  label,
  sub,
  color,
  Icon: moduleIcon(id),
});

/** The routed modules in the navigation's default order. */
export const NAV_ITEMS: readonly NavItem[] = [
  item('sales', 'Finanzas', 'Ventas de Leche', 'yellow'),
  item('health', 'Plan Sanitario', 'Vacunas y Tratamientos', 'emerald'),
  item('inventory', 'Inventario', 'Movimientos y Stock', 'white'),
  item('genealogy', 'Genealogia', 'Arbol y parentescos', 'green'),
  item('reproduction', 'Reproduccion', 'Posparto y prenez', 'rose'),
  item('weaning', 'Destetes', 'Lactancia, filtros y reportes', 'cyan'),
  item('supplies', 'Bodega', 'Insumos y Inventario', 'purple'),
  item('documents', 'Documentos', 'Archivos y Vencimientos', 'rose'),
  item('activities', 'Actividades', 'Calendario de Tareas', 'lime'),
  item('ceba', 'Ceba', 'Engorde y Trazabilidad', 'amber'),
  item('personnel', 'Nómina', 'Empleados y Pagos', 'orange'),
  item('potreros', 'Potreros', 'Mapa y Rotación', 'teal'),
  item('milk_weighing', 'Pesaje Leche', 'Control lechero por animal', 'sky'),
  item('tracer', 'Trazabilidad', 'Historial por Animal', 'violet'),
];
