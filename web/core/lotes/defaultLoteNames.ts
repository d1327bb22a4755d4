/** Lot names that pickers offer when the farm's lots cannot be read. */
export const DEFAULT_LOTE_NAMES: readonly string[] = [
  'Vacas en Producción',
  'Vacas Secas',
  'Bufalos',
  'Bufalas',
  'Becerros de Cría',
  'Bucerros',
  'Mautos',
  'Mautas',
  'Becerraje 2da',
];
