/** Permission areas that are not modules; each module names its own area. */
export const PERMISSION_AREA_LABELS: Record<string, string> = {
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

export const actionLabel = (code: string) => PERMISSION_ACTION_LABELS[code] ?? code;
