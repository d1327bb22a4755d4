import { createContext, useContext, type ComponentType } from 'react';

// The record shows what other screens keep (treatments, cycles, weanings, fattening, milk,
// family, notes) and offers their dialogs. The farm core may not import those screens, so the
// application hands their services in through this context; a part left out here shows the
// section's empty text and offers no button that could not work.

export interface FichaTreatment {
  id: string;
  diagnostico: string | null;
  estado: string;
  /** dd/mm/yyyy. */
  fecha_inicio: string;
  duracion_dias: number | null;
  medicamentos: { medicamento: string }[];
  descripcion?: string | null;
}

export interface FichaHealthRecord {
  id: string;
  medicamento: string;
  validacion: boolean;
  /** dd/mm/yyyy. */
  fecha_aplicacion: string;
  tipo: string | null;
  lote: string | null;
  diagnostico: string | null;
  descripcion: string | null;
}

export interface FichaCycle {
  id: string;
  species: string | null;
  calving_date: string;
  cycle_status: string;
  pregnancy_status: string;
  open_days: number | null;
  next_heat_due_date: string | null;
  conception_date: string | null;
  closed_at: string | null;
}

export interface FichaCycleEvent {
  id: string;
  cycle_id: string;
  event_type: string;
  event_date: string;
  service_mode: string | null;
  pregnancy_check_result: string | null;
}

/** A cycle as the reproduction screen's event form takes it; the record only passes it on. */
export interface FichaDashboardItem {
  id: string;
}

export interface FichaReproductionHistory {
  cycles: FichaCycle[];
  events: FichaCycleEvent[];
  dashboardItems?: FichaDashboardItem[];
}

export interface FichaPregnancy {
  id: string;
  service_date: string;
  expected_calving_date: string | null;
  sire_label: string | null;
  status: string;
  notes: string | null;
}

export interface FichaPalpation {
  id: string;
  palpation_date: string;
  result: string;
  gestation_months: number | null;
}

export type FichaCycleEventType = 'heat' | 'service' | 'pregnancy_check';

export interface FichaReproductionEventModalProps {
  item: FichaDashboardItem;
  initialEventType: FichaCycleEventType;
  onClose: () => void;
  onSaved: () => void;
  onError: (message: string) => void;
}

export interface FichaWeaning {
  id: string;
  mother_label: string | null;
  child_code: string;
  status: string;
  birth_date: string;
  expected_weaning_date: string | null;
  actual_weaning_date: string | null;
  notes: string | null;
}

export interface FichaCebaAnimal {
  id: string;
  entry_date: string | null;
  entry_weight: number | null;
  category: string | null;
  current_lote: string | null;
  origin: string | null;
  status: string | null;
  purchase_info: { supplier?: string | null } | null;
}

export interface FichaCebaWeighing {
  id: string;
  date: string;
  weight: number;
  body_condition: number | null;
}

export interface FichaCebaTransfer {
  id: string;
  date: string;
  from_lote: string | null;
  to_lote: string | null;
}

export interface FichaLactation {
  id: string;
  status: string;
  calving_date: string;
  species: string | null;
  dry_off_date: string | null;
}

export interface FichaMilkWeighing {
  id: string;
  date: string;
  total_liters?: number | null;
  am_liters?: number | null;
  pm_liters?: number | null;
}

export interface FichaProductionExportProps {
  animalId: string;
  animalCode: string;
  animalName: string;
  onClose: () => void;
}

export interface FichaFamilyMember {
  id: string;
  code: string;
  display_name?: string | null;
  relation?: string | null;
  depth?: number;
}

export interface FichaFamily {
  ancestors: FichaFamilyMember[];
  descendants: FichaFamilyMember[];
}

/** A calendar entry as the record handles it; the calendar's editor fills the rest. */
export interface FichaCalendarEntry {
  id?: string;
  entry_date: string;
  related_module: string | null;
  related_entity_id: string | null;
}

export interface FichaEntryEditorProps {
  entryDate: string;
  initial?: FichaCalendarEntry;
  onSave: (entry: FichaCalendarEntry) => Promise<unknown>;
  onArchive?: () => void;
  onCancel: () => void;
}

export interface FichaTransferModalProps {
  isOpen: boolean;
  onClose: () => void;
  onComplete: () => void;
  preselectedAnimalId: string;
}

export interface FichaNeighbours {
  health?: {
    getAnimalActiveTreatments(animalId: string): Promise<FichaTreatment[]>;
    loadTreatmentsForAnimal(animalId: string): Promise<FichaHealthRecord[]>;
  };
  reproduction?: {
    loadReproductionHistoryForAnimal(
      animalId: string,
      options: { includeDashboardItems: boolean },
    ): Promise<FichaReproductionHistory>;
    loadPregnancyHistory(animalId: string): Promise<FichaPregnancy[]>;
    loadPalpationHistory(animalId: string): Promise<FichaPalpation[]>;
    loadActivePregnancy(animalId: string): Promise<FichaPregnancy | null>;
    gestationMonthsSince(date: string): number;
    ReproductionEventModal: ComponentType<FichaReproductionEventModalProps>;
  };
  weaning?: {
    loadWeaningEventsForAnimal(
      animalId: string,
    ): Promise<{ asCalf: FichaWeaning[]; asMother: FichaWeaning[] }>;
  };
  ceba?: {
    findCebaAnimalByUuid(animalId: string): Promise<FichaCebaAnimal | null>;
    loadCebaWeighings(cebaAnimalId: string): Promise<FichaCebaWeighing[]>;
    loadCebaLotTransfers(cebaAnimalId: string): Promise<FichaCebaTransfer[]>;
  };
  milk?: {
    loadLactations(animalId: string): Promise<FichaLactation[]>;
    loadAnimalWeighings(animalId: string, from: string, to: string): Promise<FichaMilkWeighing[]>;
    /** The per-animal production export; "Exportar" shows only once the milk screen offers it. */
    MilkAnimalProductionExportModal?: ComponentType<FichaProductionExportProps>;
  };
  genealogy?: {
    loadGenealogyFamily(
      code: string,
      ancestorDepth: number,
      descendantDepth: number,
    ): Promise<FichaFamily | null>;
  };
  calendar?: {
    loadEntriesForEntity(relatedModule: string, entityId: string): Promise<FichaCalendarEntry[]>;
    saveCalendarEntry(entry: FichaCalendarEntry): Promise<unknown>;
    archiveCalendarEntry(id: string): Promise<void>;
    EntryEditor: ComponentType<FichaEntryEditorProps>;
    EntryCard: ComponentType<{ entry: FichaCalendarEntry; onClick?: () => void }>;
  };
  herd?: {
    exitAnimals(
      animalIds: string[],
      exitType: 'vendido' | 'muerto',
      exitDate: string,
      metadata: Record<string, string>,
    ): Promise<unknown>;
    TransferAnimalModal: ComponentType<FichaTransferModalProps>;
  };
}

export const FichaNeighboursContext = createContext<FichaNeighbours>({});

/** The other screens' services the application handed to the record. */
export function useFichaNeighbours(): FichaNeighbours {
  return useContext(FichaNeighboursContext);
}
