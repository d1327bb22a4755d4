/** One health-plan entry as the screens hold it; dates are dd/mm/yyyy. */
export interface PlanTreatment {
  id: string;
  fecha_aplicacion: string;
  cantidad: number;
  lote: string;
  tipo: string;
  medicamento: string;
  dias_reaplicacion: number;
  /** Empty when the row has none. */
  fecha_proxima: string;
  validacion: boolean;
  animal_id: string | null;
  animal_code: string | null;
  diagnostico: string | null;
  descripcion: string | null;
}
