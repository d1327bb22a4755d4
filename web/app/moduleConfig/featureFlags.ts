export interface FeatureFlagDefinition {
  code: string;
  module: string;
  label: string;
  description: string;
}

export const FEATURE_CATALOG: readonly FeatureFlagDefinition[] = [
  {
    code: 'genetics.breed_composition',
    module: 'genealogy',
    label: 'Composicion racial',
    description: 'Trackear porcentajes exactos de raza por animal con calculo automatico desde padres.',
  },
  {
    code: 'reproduction.ia_advanced',
    module: 'reproduction',
    label: 'IA avanzada',
    description: 'Datos de pajuela/semen: codigo, raza del toro donante, procedencia.',
  },
  {
    code: 'reproduction.embryo_transfer',
    module: 'reproduction',
    label: 'Transferencia de embriones',
    description: 'Registrar madre donante, receptora y codigo de embrion.',
  },
  {
    code: 'reproduction.fiv',
    module: 'reproduction',
    label: 'FIV (Fertilizacion in vitro)',
    description: 'Fertilizacion in vitro con datos de laboratorio, donante de ovulos y semen.',
  },
];

export const FEATURE_GROUP_LABELS: Record<string, string> = {
  genealogy: 'Genealogia',
  reproduction: 'Reproduccion',
};
