// The six fixed monthly report sections: their cards, template presets and file names.
import type { ReportColumn, ReportStat } from '@/reports';

export type ReportSection =
  'production' | 'health' | 'reproduction' | 'financial' | 'ceba_targets' | 'inventory_changes';

export const REPORT_SECTIONS: { key: ReportSection; label: string; description: string; icon: string }[] = [
  {
    key: 'production',
    label: 'Produccion Mensual',
    description: 'Ventas de leche, litros, ingresos USD y referencia Bs P2P',
    icon: '🥛',
  },
  {
    key: 'health',
    label: 'Informe Sanitario',
    description: 'Protocolos pendientes, vencidos, tratamientos activos',
    icon: '💉',
  },
  {
    key: 'reproduction',
    label: 'Informe Reproductivo',
    description: 'Tasa de preñez, dias abiertos, repetidoras',
    icon: '🫄',
  },
  {
    key: 'financial',
    label: 'Estado Financiero',
    description: 'P&L: USD base, Bs por tasa P2P, margen neto y costo/litro',
    icon: '💰',
  },
  {
    key: 'ceba_targets',
    label: 'Ceba: Próximos a Vender',
    description: 'Animales ordenados por días al peso objetivo del lote',
    icon: '🐂',
  },
  {
    key: 'inventory_changes',
    label: 'Variaciones de Inventario',
    description: 'Entradas, salidas, nacimientos y muertes del mes por lote',
    icon: '📦',
  },
];

export const REPORT_SECTION_PRESETS: Record<ReportSection, { templatePreset: string; filenameBase: string }> =
  {
    production: { templatePreset: 'sales-ledger', filenameBase: 'informe_produccion' },
    health: { templatePreset: 'health-register', filenameBase: 'informe_sanitario' },
    reproduction: { templatePreset: 'reproduction', filenameBase: 'informe_reproductivo' },
    financial: { templatePreset: 'financial-balance', filenameBase: 'informe_financiero' },
    ceba_targets: { templatePreset: 'lot-inventory', filenameBase: 'informe_ceba_targets' },
    inventory_changes: { templatePreset: 'inventory-minimal', filenameBase: 'informe_inventario_cambios' },
  };

export type ReportCells = Record<string, string | number>;

export interface ReportSectionData {
  title: string;
  filenameBase: string;
  stats: ReportStat[];
  columns: ReportColumn<ReportCells>[];
  rows: ReportCells[];
  footerLabel: string;
}
