/** A button of the screen that opens one of its main dialogs. */
export interface Opener {
  button: string | RegExp;
}

/** Every route, the tabs of its screen shown beside the first, and the dialogs it opens. */
export const ROUTES: { path: string; name: string; tabs?: string[]; dialogs: Opener[] }[] = [
  { path: '/', name: 'home', dialogs: [{ button: 'Informes' }] },
  {
    path: '/sales',
    name: 'sales',
    dialogs: [{ button: '+ Nueva Venta' }, { button: 'Abrir calculadora' }, { button: 'Comparar' }],
  },
  {
    path: '/health',
    name: 'health',
    dialogs: [{ button: 'Nuevo tratamiento' }, { button: 'Gestionar lotes' }],
  },
  {
    path: '/inventory',
    name: 'inventory',
    tabs: ['Nacimientos'],
    dialogs: [{ button: 'Registrar animales' }, { button: 'Registrar salida' }, { button: 'Mover de lote' }],
  },
  {
    path: '/genealogy',
    name: 'genealogy',
    tabs: ['Nacimientos'],
    dialogs: [{ button: 'Nuevo' }, { button: 'Carga masiva' }],
  },
  {
    path: '/reproduction',
    name: 'reproduction',
    dialogs: [{ button: 'Cargar preñeces' }, { button: 'Servicio' }, { button: 'Exportar' }],
  },
  { path: '/weaning', name: 'weaning', dialogs: [{ button: 'Exportar' }] },
  { path: '/milk_weighing', name: 'milk', dialogs: [{ button: 'Nueva Lactación' }] },
  {
    path: '/supplies',
    name: 'supplies',
    dialogs: [{ button: 'Nuevo Producto' }, { button: 'Nueva Sección' }],
  },
  {
    path: '/documents',
    name: 'documents',
    dialogs: [{ button: 'Nuevo Documento' }, { button: 'Nuevo Estante' }],
  },
  { path: '/activities', name: 'activities', dialogs: [] },
  {
    path: '/ceba',
    name: 'ceba',
    dialogs: [{ button: '+ Nuevo Lote' }, { button: 'Carga Masiva' }, { button: 'Nuevo Animal' }],
  },
  { path: '/potreros', name: 'potreros', dialogs: [{ button: '+ Nuevo' }] },
  { path: '/personnel', name: 'personnel', dialogs: [{ button: '➕ Nuevo Empleado' }] },
  { path: '/tracer', name: 'tracer', dialogs: [] },
];
