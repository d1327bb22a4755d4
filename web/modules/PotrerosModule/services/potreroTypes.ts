// The pasture document of one user and farm, and the fixed lists the screen offers.

export interface MapPoint {
  x: number;
  y: number;
}

export interface MapBounds {
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
}

export interface DxfEntity {
  id: string;
  type: string;
  layer: string;
  vertices?: MapPoint[];
  center?: MapPoint;
  radius?: number;
  text?: string;
  bounds?: MapBounds;
}

export interface DxfMap {
  entities: DxfEntity[];
  layers: string[];
  bounds: MapBounds;
}

export interface Potrero {
  id: string;
  user_id?: string;
  nombre: string;
  color: string;
  polygon?: MapPoint[];
  position?: MapPoint;
  dxfEntityIds?: string[];
  areaHectareas?: number;
  created_at?: string;
  updated_at?: string;
}

export interface PotreroAssignment {
  id: string;
  user_id?: string;
  potreroId: string;
  lote: string;
  fechaEntrada: string;
  fechaRotacionProgramada?: string;
  notas?: string;
  created_at?: string;
  updated_at?: string;
}

export interface PotreroRotation {
  id: string;
  user_id?: string;
  lote: string;
  potreroOrigenId: string;
  potreroDestinoId: string;
  /** The name of the origin pasture, kept once that pasture is removed. */
  potreroOrigenNombre?: string;
  /** The name of the destination pasture, kept once that pasture is removed. */
  potreroDestinoNombre?: string;
  fecha: string;
  diasEnPotrero: number;
  created_at?: string;
}

export type MarkerTipo = 'nota' | 'trabajo_actual' | 'trabajo_programado';
export type MarkerEstado = 'pendiente' | 'en_progreso' | 'completado';

export interface PotreroMarker {
  id: string;
  user_id?: string;
  titulo: string;
  descripcion?: string;
  icono: string;
  tipo: MarkerTipo;
  estado: MarkerEstado;
  fecha?: string;
  position: MapPoint;
  createdAt: string;
  updated_at?: string;
}

export interface PotrerosData {
  mapId?: string;
  dxfData?: DxfMap;
  potreros: Potrero[];
  asignaciones: PotreroAssignment[];
  historial: PotreroRotation[];
  marcadores: PotreroMarker[];
}

/** The shown document and whether it came from a successful load (only such a one is saved). */
export interface LoadedPotreros {
  data: PotrerosData;
  loaded: boolean;
  /** Why the document could not be read, when it could not. */
  failure?: unknown;
}

export const emptyPotrerosData = (): PotrerosData => ({
  potreros: [],
  asignaciones: [],
  historial: [],
  marcadores: [],
});

export interface MarkerForm {
  titulo: string;
  descripcion: string;
  icono: string;
  tipo: MarkerTipo;
  /** yyyy-mm-dd from the date field, or empty. */
  fecha: string;
}

export const EMPTY_MARKER_FORM: MarkerForm = {
  titulo: '',
  descripcion: '',
  icono: '📍',
  tipo: 'nota',
  fecha: '',
};

export const LOTE_OPTIONS = [
  'Vacas en Producción',
  'Vacas Secas',
  'Novillas',
  'Búfalas en Producción',
  'Búfalas Secas',
  'Mautes',
  'Becerros',
  'Toros',
] as const;

export const POTRERO_COLORS = [
  '#22c55e',
  '#3b82f6',
  '#a855f7',
  '#f97316',
  '#ec4899',
  '#14b8a6',
  '#eab308',
  '#6366f1',
] as const;

export const MARKER_TIPOS: { value: MarkerTipo; label: string; icon: string }[] = [
  { value: 'nota', label: '📝 Nota', icon: '📝' },
  { value: 'trabajo_actual', label: 'Trabajo Actual', icon: '🔧' },
  { value: 'trabajo_programado', label: '📅 Trabajo Programado', icon: '📅' },
];

export const MARKER_ESTADOS: { value: MarkerEstado; label: string; glyph: string }[] = [
  { value: 'pendiente', label: '○ Pendiente', glyph: '○' },
  { value: 'en_progreso', label: '● En Progreso', glyph: '●' },
  { value: 'completado', label: '✓ Completado', glyph: '✓' },
];

export const MARKER_EMOJI_CATEGORIES: { name: string; emojis: string[] }[] = [
  {
    name: '🔧 Herramientas',
    emojis: ['🔧', '🔨', '🪛', '⚒️', '🛠️', '🔩', '🪚', '⛏️', '🪓', '🔪', '🧹', '🧰'],
  },
  { name: '💧 Agua', emojis: ['💧', '🚿', '🚰', '💦', '🌊', '🪣', '🧊', '💨', '☔', '🌧️'] },
  {
    name: '🌿 Vegetación',
    emojis: ['🌿', '🌱', '🌾', '🍀', '☘️', '🌲', '🌳', '🌴', '🪵', '🪴', '🌵', '🍂', '🍃'],
  },
  {
    name: '🐄 Animales',
    emojis: [
      '🐄',
      '🐃',
      '🐂',
      '🐮',
      '🐴',
      '🐎',
      '🐓',
      '🐔',
      '🐑',
      '🐏',
      '🐖',
      '🐷',
      '🐐',
      '🦙',
      '🐕',
      '🐈',
      '🐁',
      '🐍',
      '🦎',
    ],
  },
  {
    name: '⚠️ Alertas',
    emojis: [
      '⚠️',
      '🚨',
      '❗',
      '❌',
      '⛔',
      '🚫',
      '✅',
      '✔️',
      '❓',
      '❔',
      '⭕',
      '🔴',
      '🟠',
      '🟡',
      '🟢',
      '🔵',
      '⚪',
      '⚫',
    ],
  },
  { name: '📍 Ubicación', emojis: ['📍', '🎯', '🏠', '🏚️', '🏗️', '🚧', '🏭', '🛖', '⛺', '🚪', '🪟', '🚜'] },
  { name: '📅 Tiempo', emojis: ['📅', '📆', '🗓️', '⏰', '🕐', '⏳', '⌛', '🔔', '📢', '🔈', '💤'] },
  { name: '⚡ Infraestructura', emojis: ['⚡', '🔌', '🔋', '💡', '🔦', '🕯️', '🪫', '📡', '📻', '🔭', '🔬'] },
  { name: '🩺 Salud', emojis: ['🩺', '💉', '💊', '🩹', '🏥', '🚑', '🌡️', '🧬', '🦠', '☠️', '💀'] },
  {
    name: '📦 Otros',
    emojis: [
      '📝',
      '📌',
      '📎',
      '✏️',
      '🖊️',
      '📦',
      '🎁',
      '💰',
      '💵',
      '🏷️',
      '🔑',
      '🗝️',
      '⚙️',
      '🗑️',
      '♻️',
      '⭐',
      '🌟',
      '💎',
      '🔥',
      '❄️',
      '☀️',
      '🌙',
      '🌈',
    ],
  },
];
