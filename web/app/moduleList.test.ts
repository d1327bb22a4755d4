import { createHash } from 'node:crypto';
import { MODULE_PERMISSION_LABELS } from '@/app/settings/permissionAreaLabels';
import { COUNTED_TABLES, levelActions, REQUIRED_TABLES, type TableCounts } from '@/app/level/userLevels';
import { MODULE_CATALOG } from '@/app/moduleConfig/moduleCatalog';
import { HEADER_SUBTITLES, HEADER_TITLES, headerTitle } from '@/app/navigation/headerTitles';
import { MODULE_ICONS } from '@/app/navigation/moduleIcons';
import { NAV_ITEMS } from '@/app/navigation/navItems';
import { routeTree } from '@/app/routes/routeTree';
import { MODULE_HELP } from '@/app/tutorials/moduleHelp';

// What the page showed before each module described itself in one place: every list built from
// the module list must keep these entries, texts and orders.
const NAV = [
  ['sales', 'Finanzas', 'Ventas de Leche', 'yellow', 'DollarSign'],
  ['health', 'Plan Sanitario', 'Vacunas y Tratamientos', 'emerald', 'ShieldPlus'],
  ['inventory', 'Inventario', 'Movimientos y Stock', 'white', 'ClipboardList'],
  ['genealogy', 'Genealogia', 'Arbol y parentescos', 'green', 'GitBranch'],
  ['reproduction', 'Reproduccion', 'Posparto y prenez', 'rose', 'Heart'],
  ['weaning', 'Destetes', 'Lactancia, filtros y reportes', 'cyan', 'Baby'],
  ['supplies', 'Bodega', 'Insumos y Inventario', 'purple', 'Archive'],
  ['documents', 'Documentos', 'Archivos y Vencimientos', 'rose', 'FileText'],
  ['activities', 'Actividades', 'Calendario de Tareas', 'lime', 'CalendarCheck'],
  ['ceba', 'Ceba', 'Engorde y Trazabilidad', 'amber', 'Beef'],
  ['personnel', 'Nómina', 'Empleados y Pagos', 'orange', 'Users'],
  ['potreros', 'Potreros', 'Mapa y Rotación', 'teal', 'Map'],
  ['milk_weighing', 'Pesaje Leche', 'Control lechero por animal', 'sky', 'Milk'],
  ['tracer', 'Trazabilidad', 'Historial por Animal', 'violet', 'Route'],
];
const ICONS = [
  ['sales', 'DollarSign'],
  ['buyers', 'ShoppingCart'],
  ['health', 'ShieldPlus'],
  ['inventory', 'ClipboardList'],
  ['genealogy', 'GitBranch'],
  ['reproduction', 'Heart'],
  ['weaning', 'Baby'],
  ['milk_weighing', 'Milk'],
  ['supplies', 'Archive'],
  ['documents', 'FileText'],
  ['activities', 'CalendarCheck'],
  ['ceba', 'Beef'],
  ['potreros', 'Map'],
  ['personnel', 'Users'],
  ['situation', 'LayoutDashboard'],
  ['tracer', 'Route'],
];
const CATALOG = [
  ['sales', 'Finanzas', 'Ventas de leche y control financiero', 'core'],
  ['buyers', 'Compradores', 'Precios y contratos comerciales', 'core'],
  ['health', 'Plan Sanitario', 'Vacunas y tratamientos', 'production'],
  ['inventory', 'Inventario', 'Control de rebano y nacimientos', 'production'],
  ['genealogy', 'Genealogia', 'Arbol familiar, ascendencia y descendencia animal', 'production'],
  ['reproduction', 'Reproduccion', 'Posparto, dias abiertos y estados de prenez', 'production'],
  ['weaning', 'Destetes', 'Seguimiento, filtros y reportes de destete', 'production'],
  ['milk_weighing', 'Pesaje de Leche', 'Control lechero y produccion por animal', 'production'],
  ['supplies', 'Bodega', 'Gestion de insumos, medicinas y alimentos', 'production'],
  ['documents', 'Documentos', 'Archivos y vencimientos', 'management'],
  ['activities', 'Actividades', 'Calendario con checklist de tareas', 'management'],
  ['ceba', 'Ceba', 'Engorde y trazabilidad animal', 'production'],
  ['potreros', 'Potreros', 'Mapa y rotacion de ganado', 'production'],
  ['personnel', 'Nomina', 'Empleados y pagos', 'management'],
  ['situation', 'Situation Room', 'Dashboard ejecutivo', 'management'],
  ['tracer', 'Trazabilidad', 'Historial completo por animal', 'management'],
];
const HEADERS = [
  ['sales', 'Gestion Financiera', 'Monitoreo de ingresos y produccion lechera'],
  ['health', 'Sanidad Animal', 'Calendario de vacunacion y tratamientos'],
  ['inventory', 'Inventario', 'Control de rebano y movimientos'],
  ['genealogy', 'Genealogia', 'Arbol genealogico, ascendencia y descendencia'],
  ['reproduction', 'Reproduccion', 'Control posparto, dias abiertos y prenez'],
  ['weaning', 'Destetes', 'Seguimiento, filtros y reportes de destete'],
  ['supplies', 'Bodega', 'Gestion visual de medicinas, alimentos y herramientas'],
  ['ceba', 'Modulo de Ceba', 'Trazabilidad de animales de engorde'],
  ['personnel', 'Personal', 'Control de asistencia y nomina'],
  ['potreros', 'Potreros', 'Mapa interactivo y rotacion de lotes'],
  ['activities', 'Actividades', 'Calendario de tareas'],
  ['documents', 'Documentos', 'Gestion documental y vencimientos'],
  ['situation', 'Situation Room', 'Panel de control e inteligencia'],
];
const PERMISSION_LABELS = [
  ['sales', 'Ventas'],
  ['health', 'Sanidad'],
  ['inventory', 'Inventario'],
  ['genealogy', 'Genealogia'],
  ['reproduction', 'Reproduccion'],
  ['weaning', 'Destete'],
  ['milk_weighing', 'Pesaje de Leche'],
  ['supplies', 'Insumos'],
  ['documents', 'Documentos'],
  ['activities', 'Actividades'],
  ['ceba', 'Ceba'],
  ['potreros', 'Potreros'],
  ['personnel', 'Personal'],
  ['tracer', 'Trazabilidad'],
  ['situation', 'Sala de Situacion'],
  ['settings', 'Configuracion'],
  ['data', 'Datos'],
  ['transfer', 'Transferencias'],
];
const ROUTES = [
  '/',
  '/sales',
  '/health',
  '/inventory',
  '/genealogy',
  '/reproduction',
  '/weaning',
  '/milk_weighing',
  '/supplies',
  '/documents',
  '/activities',
  '/ceba',
  '/personnel',
  '/potreros',
  '/tracer',
];
const COUNTED = [
  'sales',
  'animals',
  'treatments',
  'inventory_movements',
  'reproduction_cycles',
  'ceba_lotes',
  'weaning_events',
  'milk_weighing_records',
  'documents',
  'activities',
  'personnel',
];
const ACTIONS = [
  ['farm-name', 'Nombrar tu finca', null],
  ['first-animal', 'Registrar un animal', 'inventory'],
  ['first-sale', 'Registrar una venta', 'sales'],
  ['first-treatment', 'Anotar un tratamiento', 'health'],
  ['first-movement', 'Registrar un movimiento', 'inventory'],
  ['five-sales', 'Registrar 5+ ventas', 'sales'],
  ['ten-animals', 'Registrar 10+ animales', 'inventory'],
  ['reproduction', 'Usar Reproducción', 'reproduction'],
  ['ceba', 'Crear un lote de ceba', 'ceba'],
  ['weaning', 'Registrar un destete', 'weaning'],
  ['milk', 'Registrar pesaje de leche', 'milk_weighing'],
  ['document', 'Subir un documento', 'documents'],
  ['activity', 'Crear una actividad', 'activities'],
  ['personnel', 'Registrar un empleado', 'personnel'],
  ['export', 'Exportar un reporte', null],
];
// The sha-256 of every module's help, texts and icon names included, keyed by module id in
// alphabetical order; a changed word anywhere changes it.
const HELP_DIGEST = '2af0a16a867d5d6e8516d81e0586083bd4457bed69687f356e47703714755fb8';

const iconName = (icon: unknown) => (icon as { displayName?: string }).displayName;
const countsOf = (n: number) => Object.fromEntries(COUNTED.map((t) => [t, n])) as TableCounts;

it('the navigation lists the same modules, texts, colours and icons in the same order', () => {
  expect(NAV_ITEMS.map((n) => [n.id, n.label, n.sub, n.color, iconName(n.Icon)])).toEqual(NAV);
});

it('every module keeps its icon', () => {
  expect(Object.entries(MODULE_ICONS).map(([id, icon]) => [id, iconName(icon)])).toEqual(ICONS);
});

it('the catalogue lists the same modules, texts and groups in the same order', () => {
  expect(MODULE_CATALOG.map((m) => [m.id, m.label, m.description, m.category])).toEqual(CATALOG);
});

// The router matches a path by its text, so the order of the routes carries no meaning.
it('the routes are the same paths', () => {
  const paths = (routeTree.children as { options: { path: string } }[]).map((r) => r.options.path);
  expect([...paths].sort()).toEqual([...ROUTES].sort());
});

it('the header titles are the same, and a module without one keeps the product name', () => {
  expect(Object.keys(HEADER_TITLES).sort()).toEqual(HEADERS.map(([id]) => id).sort());
  for (const [id, title, subtitle] of HEADERS) {
    expect(HEADER_TITLES[id]).toBe(title);
    expect(HEADER_SUBTITLES[id]).toBe(subtitle);
  }
  expect(headerTitle('milk_weighing')).toBe('Corralix');
});

it('the permission labels are the same', () => {
  expect(MODULE_PERMISSION_LABELS).toEqual(Object.fromEntries(PERMISSION_LABELS));
});

it('the help of every module is word for word the same', () => {
  const sorted = Object.fromEntries(Object.entries(MODULE_HELP).sort(([a], [b]) => a.localeCompare(b)));
  const text = JSON.stringify(sorted, (_key, value) =>
    typeof value === 'object' && value && '$$typeof' in value ? iconName(value) : value,
  );
  expect(createHash('sha256').update(text).digest('hex')).toBe(HELP_DIGEST);
});

it('the level counts the same tables and lists the same achievements in the same order', () => {
  expect([...COUNTED_TABLES].sort()).toEqual([...COUNTED].sort());
  // A failed count of one of these abandons the level; the others count as none.
  expect([...REQUIRED_TABLES].sort()).toEqual(COUNTED.slice(0, 4).sort());
  expect(levelActions('x', countsOf(0), false).map((a) => [a.id, a.label, a.module ?? null])).toEqual(
    ACTIONS,
  );
  expect(levelActions('x', countsOf(1), false).map((a) => a.completed)).toEqual([
    true,
    true,
    true,
    true,
    true,
    false,
    false,
    true,
    true,
    true,
    true,
    true,
    true,
    true,
    false,
  ]);
  expect(levelActions('Finca', countsOf(5), true).map((a) => a.completed)).toEqual([
    true,
    true,
    true,
    true,
    true,
    true,
    false,
    true,
    true,
    true,
    true,
    true,
    true,
    true,
    true,
  ]);
});
