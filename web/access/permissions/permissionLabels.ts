export const MODULE_PERMISSION_LABELS: Record<string, string> = {
  sales: 'Ventas',
  health: 'Sanidad',
  inventory: 'Inventario',
  genealogy: 'Genealogia',
  reproduction: 'Reproduccion',
  weaning: 'Destete',
  milk_weighing: 'Pesaje de Leche',
  supplies: 'Insumos',
  documents: 'Documentos',
  activities: 'Actividades',
  ceba: 'Ceba',
  potreros: 'Potreros',
  personnel: 'Personal',
  tracer: 'Trazabilidad',
  situation: 'Sala de Situacion',
  settings: 'Configuracion',
  data: 'Datos',
  transfer: 'Transferencias',
};

export const PERMISSION_ACTION_LABELS: Record<string, string> = {
  read: 'Ver',
  write: 'Editar',
  delete: 'Eliminar',
  export: 'Exportar',
  manage: 'Gestionar',
  manage_users: 'Equipo',
  import: 'Importar',
};

export const moduleLabel = (code: string) => MODULE_PERMISSION_LABELS[code] ?? code;
export const actionLabel = (code: string) => PERMISSION_ACTION_LABELS[code] ?? code;
