export const ANIMAL_EVENT_LABELS: Record<string, string> = {
  birth: 'Nacimiento',
  heat: 'Celo',
  service: 'Servicio',
  pregnancy_check: 'Chequeo de Prenez',
  pregnancy_confirmed: 'Prenez Confirmada',
  pregnancy_loss: 'Perdida Gestacional',
  weaning: 'Destete',
  treatment_start: 'Inicio de Tratamiento',
  treatment_end: 'Fin de Tratamiento',
  weighing: 'Pesaje',
  potrero_change: 'Cambio de Potrero',
  sale: 'Venta',
  death: 'Deceso',
  inventory_in: 'Entrada al Inventario',
  inventory_out: 'Salida del Inventario',
  supply_used: 'Insumo Aplicado',
  ceba_entry: 'Ingreso a Ceba',
  ceba_exit: 'Salida de Ceba',
  milk_weighing: 'Pesaje de Leche',
  lactation_start: 'Inicio de Lactancia',
  lactation_end: 'Secado',
  conteo_inventario: 'Conteo de Inventario',
  note: 'Nota',
  health_observation: 'Observación Sanitaria',
  hacienda_transfer: 'Transferencia entre Fincas',
  lote_change: 'Cambio de Lote',
};

/** The label a reader shows: the type's own, or the raw type when it has none. */
export function animalEventLabel(eventType: string): string {
  return Object.prototype.hasOwnProperty.call(ANIMAL_EVENT_LABELS, eventType)
    ? ANIMAL_EVENT_LABELS[eventType]
    : eventType;
}
