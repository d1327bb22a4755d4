// How the radar draws an event's type, module and animal status: icon, words and colour tone.
import {
  Baby,
  Beef,
  CalendarClock,
  CircleCheck,
  DollarSign,
  ExternalLink,
  Heart,
  LogOut,
  MapPin,
  Milk,
  PackageMinus,
  PackagePlus,
  Pill,
  Scale,
  Skull,
  Syringe,
  TriangleAlert,
  Waves,
  type LucideIcon,
} from 'lucide-react';

export type Tone = 'success' | 'danger' | 'accent' | 'warning' | 'purple' | 'muted' | 'neutral';

const own = <T>(table: Record<string, T>, key: string): T | undefined =>
  Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;

export const EVENT_TYPE_ICONS: Record<string, LucideIcon> = {
  birth: Baby,
  heat: Waves,
  service: Syringe,
  pregnancy_check: CalendarClock,
  pregnancy_confirmed: Heart,
  pregnancy_loss: TriangleAlert,
  weaning: Milk,
  treatment_start: Syringe,
  treatment_end: CircleCheck,
  weighing: Scale,
  potrero_change: MapPin,
  sale: DollarSign,
  death: Skull,
  inventory_in: PackagePlus,
  inventory_out: PackageMinus,
  supply_used: Pill,
  ceba_entry: Beef,
  ceba_exit: LogOut,
};

export const EVENT_TYPE_TONES: Record<string, Tone> = {
  birth: 'success',
  heat: 'danger',
  service: 'accent',
  pregnancy_check: 'warning',
  pregnancy_confirmed: 'purple',
  pregnancy_loss: 'danger',
  weaning: 'accent',
  treatment_start: 'warning',
  treatment_end: 'success',
  weighing: 'accent',
  potrero_change: 'accent',
  sale: 'purple',
  death: 'danger',
  inventory_in: 'accent',
  inventory_out: 'warning',
  supply_used: 'danger',
  ceba_entry: 'warning',
  ceba_exit: 'muted',
};

export const eventIcon = (type: string): LucideIcon => own(EVENT_TYPE_ICONS, type) ?? ExternalLink;
export const eventTone = (type: string): Tone => own(EVENT_TYPE_TONES, type) ?? 'neutral';

export const SOURCE_MODULE_LABELS: Record<string, string> = {
  genealogy: 'Genealogía',
  reproduction: 'Reproduccion',
  health: 'Sanidad',
  inventory: 'Inventario',
  ceba: 'Ceba',
  supplies: 'Bodega',
  weaning: 'Destetes',
};
export const SOURCE_MODULE_TONES: Record<string, Tone> = {
  genealogy: 'success',
  reproduction: 'danger',
  health: 'warning',
  inventory: 'accent',
  ceba: 'warning',
  supplies: 'danger',
  weaning: 'accent',
};
export const sourceModuleLabel = (module: string) => own(SOURCE_MODULE_LABELS, module) ?? module;
export const sourceModuleTone = (module: string): Tone => own(SOURCE_MODULE_TONES, module) ?? 'neutral';

export const ANIMAL_STATUS_LABELS: Record<string, string> = {
  activo: 'Activo',
  vendido: 'Vendido',
  muerto: 'Muerto',
  transferido: 'Transferido',
  desconocido: 'Desconocido',
};
export const ANIMAL_STATUS_TONES: Record<string, Tone> = {
  activo: 'success',
  vendido: 'purple',
  muerto: 'danger',
  transferido: 'accent',
  desconocido: 'muted',
};
export const animalStatusLabel = (status: string) => own(ANIMAL_STATUS_LABELS, status) ?? status;
export const animalStatusTone = (status: string): Tone => own(ANIMAL_STATUS_TONES, status) ?? 'muted';

/** Icon tiles: the tone's colour, its background at 10 % and its border at 30 %. */
export const TILE_CLASS: Record<Tone, string> = {
  success: 'text-semantic-success bg-semantic-success/10 border-semantic-success/30',
  danger: 'text-semantic-danger bg-semantic-danger/10 border-semantic-danger/30',
  accent: 'text-accent bg-accent/10 border-accent/30',
  warning: 'text-semantic-warning bg-semantic-warning/10 border-semantic-warning/30',
  purple: 'text-semantic-purple bg-semantic-purple/10 border-semantic-purple/30',
  muted: 'text-content-muted bg-surface-input border-edge',
  neutral: 'text-content-dim bg-surface-hover border-edge',
};

/** Badges: the tone's colour, its background at 10 % and its border at 20 %. */
export const BADGE_CLASS: Record<Tone, string> = {
  success: 'text-semantic-success bg-semantic-success/10 border-semantic-success/20',
  danger: 'text-semantic-danger bg-semantic-danger/10 border-semantic-danger/20',
  accent: 'text-accent bg-accent/10 border-accent/20',
  warning: 'text-semantic-warning bg-semantic-warning/10 border-semantic-warning/20',
  purple: 'text-semantic-purple bg-semantic-purple/10 border-semantic-purple/20',
  muted: 'text-content-muted bg-surface-input border-edge',
  neutral: 'text-content-dim bg-surface-hover border-edge',
};
