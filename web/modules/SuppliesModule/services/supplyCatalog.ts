// The store's fixed choices: shelf colours and icons, units, and the item pictures.
import medicine from '../assets/medicine_icon.svg';
import feed from '../assets/feed_icon.svg';
import tool from '../assets/tool_icon.svg';
import salt from '../assets/salt_icon.svg';
import sack from '../assets/sack_icon.svg';
import jerrycan from '../assets/jerrycan_icon.svg';
import barrel from '../assets/barrel_icon.svg';
import syringe from '../assets/syringe_icon.svg';
import type { Supply } from './supplyTypes';

export type ShelfColorId = 'accent' | 'warning' | 'neutral' | 'success' | 'danger' | 'purple';

export interface ShelfColor {
  id: ShelfColorId;
  label: string;
  hex: string;
  /** Tailwind classes of the theme colour that styles the shelf's cards and header. */
  swatch: string;
  card: string;
  band: string;
}

export const SUPPLY_SHELF_COLORS: ShelfColor[] = [
  {
    id: 'accent',
    label: 'Azul Médico',
    hex: '#2C3E7A',
    swatch: 'bg-accent',
    card: 'bg-accent/15 border-accent/40',
    band: 'bg-accent/40',
  },
  {
    id: 'warning',
    label: 'Naranja Alimento',
    hex: '#C4A000',
    swatch: 'bg-semantic-warning',
    card: 'bg-semantic-warning/15 border-semantic-warning/40',
    band: 'bg-semantic-warning/40',
  },
  {
    id: 'neutral',
    label: 'Gris Metal',
    hex: '#8F9499',
    swatch: 'bg-content-muted',
    card: 'bg-surface-hover border-edge',
    band: 'bg-content-muted/40',
  },
  {
    id: 'success',
    label: 'Verde Campo',
    hex: '#2D6A4F',
    swatch: 'bg-semantic-success',
    card: 'bg-semantic-success/15 border-semantic-success/40',
    band: 'bg-semantic-success/40',
  },
  {
    id: 'danger',
    label: 'Rojo Alerta',
    hex: '#C0392B',
    swatch: 'bg-semantic-danger',
    card: 'bg-semantic-danger/15 border-semantic-danger/40',
    band: 'bg-semantic-danger/40',
  },
  {
    id: 'purple',
    label: 'Púrpura',
    hex: '#5B21B6',
    swatch: 'bg-semantic-purple',
    card: 'bg-semantic-purple/15 border-semantic-purple/40',
    band: 'bg-semantic-purple/40',
  },
];

/** Colour texts of older shelves. */
export const LEGACY_SHELF_COLORS: Record<string, ShelfColorId> = {
  'from-blue-600 to-cyan-500': 'accent',
  'from-amber-500 to-orange-600': 'warning',
  'from-slate-600 to-slate-500': 'neutral',
  'from-emerald-600 to-teal-500': 'success',
  'from-red-600 to-pink-600': 'danger',
  'from-purple-600 to-indigo-600': 'purple',
  'from-yellow-500 to-amber-500': 'warning',
  'from-slate-500/20 to-slate-600/20': 'neutral',
  '#22C55E': 'success',
};

const colorById = (id: ShelfColorId) => SUPPLY_SHELF_COLORS.find((c) => c.id === id)!;

/** The palette entry a shelf's colour text stands for; the first entry when none. */
export function resolveShelfColor(color: string | null | undefined): ShelfColor {
  if (!color) return SUPPLY_SHELF_COLORS[0];
  const byHex = SUPPLY_SHELF_COLORS.find((c) => c.hex.toLowerCase() === color.toLowerCase());
  if (byHex) return byHex;
  const byId = SUPPLY_SHELF_COLORS.find((c) => c.id === color);
  if (byId) return byId;
  const legacy = LEGACY_SHELF_COLORS[color] ?? LEGACY_SHELF_COLORS[color.toUpperCase()];
  return legacy ? colorById(legacy) : SUPPLY_SHELF_COLORS[0];
}

export const NEUTRAL_SHELF_COLOR = colorById('neutral');

/** Card styling by category, used when the shelf's colour text is empty. */
export function categoryCardClass(category: string): string {
  switch (category) {
    case 'Medicine':
      return 'bg-semantic-success/10 border-semantic-success/30 text-semantic-success';
    case 'Feed':
      return 'bg-semantic-warning/10 border-semantic-warning/30 text-semantic-warning';
    case 'Tool':
      return 'bg-surface-hover border-edge text-content-dim';
    case 'Salt':
      return 'bg-accent/10 border-accent/30 text-accent';
    default:
      return 'bg-semantic-purple/10 border-semantic-purple/30 text-semantic-purple';
  }
}

export const SUPPLY_IMAGES: Record<string, string> = {
  medicine_icon: medicine,
  feed_icon: feed,
  tool_icon: tool,
  salt_icon: salt,
  sack_icon: sack,
  jerrycan_icon: jerrycan,
  barrel_icon: barrel,
  syringe_icon: syringe,
};

/** The picture id of an item: its own when known, else by its category. */
export function resolveSupplyImageId(item: Pick<Supply, 'icon_type' | 'category'>): string {
  if (item.icon_type && item.icon_type in SUPPLY_IMAGES) return item.icon_type;
  switch (item.category) {
    case 'Medicine':
      return 'medicine_icon';
    case 'Feed':
    case 'Salt':
      return 'sack_icon';
    default:
      return 'tool_icon';
  }
}

export function resolveSupplyImage(item: Pick<Supply, 'icon_type' | 'category'>): string {
  return SUPPLY_IMAGES[resolveSupplyImageId(item)];
}

export const SUPPLY_SHELF_ICONS = [
  { id: 'medicine_icon', label: 'Farmacia' },
  { id: 'sack_icon', label: 'Saco' },
  { id: 'jerrycan_icon', label: 'Pimpina' },
  { id: 'barrel_icon', label: 'Tonel' },
  { id: 'tool_icon', label: 'Herramienta' },
  { id: 'syringe_icon', label: 'Jeringa' },
] as const;

export const SUPPLY_UNITS = [
  { value: 'Unidad', label: 'Unidad' },
  { value: 'frascos', label: 'Frascos' },
  { value: 'ml', label: 'Mililitros' },
  { value: 'kg', label: 'Kilogramos' },
  { value: 'litros', label: 'Litros' },
  { value: 'sacos', label: 'Sacos' },
  { value: 'cajas', label: 'Cajas' },
  { value: 'bloques', label: 'Bloques' },
] as const;

export const isEmptyStock = (item: Pick<Supply, 'quantity'>) => Number(item.quantity) <= 0;
export const isLowStock = (item: Pick<Supply, 'quantity' | 'min_stock'>) =>
  !isEmptyStock(item) && Number(item.quantity) <= Number(item.min_stock);
