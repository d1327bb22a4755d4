export type TreatmentState = 'activo' | 'completado' | 'suspendido';
export type DoseMode = 'por_peso' | 'unica';

/** One medicine of a clinical treatment, stored as one object of its JSON array. */
export interface TreatmentMedication {
  medicamento: string;
  /** Missing reads as "por_peso". */
  dose_mode?: DoseMode;
  ml_por_kg: number;
  kg_referencia: number;
  dosis_ml?: number;
  frecuencia: string;
  intervalo_horas?: number;
  via?: string;
  duracion_dias?: number;
}

export interface TreatmentApplication {
  id: string;
  /** ISO 8601 instant. */
  fecha: string;
  aplicado: boolean;
  notas?: string;
}

export interface ActiveTreatment {
  id: string;
  /** The animal's code as typed. */
  animal_id: string;
  animal_uuid: string | null;
  animal_type: string;
  lote: string;
  diagnostico: string;
  descripcion?: string;
  /** dd/mm/yyyy. */
  fecha_inicio: string;
  duracion_dias: number;
  estado: TreatmentState;
  medicamentos: TreatmentMedication[];
  aplicaciones: TreatmentApplication[];
  responsible?: string;
}
