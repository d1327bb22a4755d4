export const TREATMENT_TYPES: readonly string[] = [
  'Minerales',
  'Desparacitante',
  'Vacuna',
  'Vitaminas',
  'Hemoparasitos',
  'Baño',
  'Reproductivas',
  'Implante',
];

export const TREATMENT_PRODUCTS: readonly string[] = [
  'Fosfosel',
  'Ivermectina 3.15',
  'Minerfun MX',
  'Raket',
  'Ricobendazol',
  'Clozabal',
  'Isometasig',
  'Clostridiosis',
  'Aftosa',
  'Ascend',
  'Antribam',
  'Repro-SULES',
  'Ralgro',
  'Gadolimpo',
  'Mezcla',
];

export const DIAGNOSES: readonly string[] = [
  'Mastitis',
  'Metritis',
  'Neumonía',
  'Hemoparásitos (Babesiosis/Anaplasmosis)',
  'Fiebre de Garrapata',
  'Timpanismo',
  'Diarrea',
  'Cojera',
  'Ojo Rosado (Queratoconjuntivitis)',
  'Retención Placentaria',
  'Hipocalcemia',
  'Otro',
];

export interface DoseFrequency {
  label: string;
  hours: number;
}

/** 0 hours is a single dose. */
export const DOSE_FREQUENCIES: readonly DoseFrequency[] = [
  { label: 'Cada 8 horas', hours: 8 },
  { label: 'Cada 12 horas', hours: 12 },
  { label: 'Cada 24 horas', hours: 24 },
  { label: 'Cada 48 horas', hours: 48 },
  { label: 'Una vez', hours: 0 },
];

export interface AdministrationRoute {
  value: string;
  label: string;
  short: string;
}

export const ADMINISTRATION_ROUTES: readonly AdministrationRoute[] = [
  { value: 'subcutanea', label: 'Subcutáneo', short: 'SC' },
  { value: 'intramuscular', label: 'Intramuscular', short: 'IM' },
  { value: 'intravenosa', label: 'Intravenoso', short: 'IV' },
  { value: 'oral', label: 'Oral', short: 'VO' },
  { value: 'otro', label: 'Otro', short: 'Otro' },
];

/** Hours between doses for a stored frequency label; undefined when the label is unknown. */
export function doseFrequencyHours(label: string | null | undefined): number | undefined {
  return DOSE_FREQUENCIES.find((f) => f.label === label)?.hours;
}

/** The route of a stored value; undefined when there is none or it is unknown. */
export function administrationRoute(value: string | null | undefined): AdministrationRoute | undefined {
  return ADMINISTRATION_ROUTES.find((r) => r.value === value);
}
