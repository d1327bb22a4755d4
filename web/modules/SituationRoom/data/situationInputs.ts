// What one dashboard load reads, in the shapes the fold needs of each service's records.

export interface TreatmentInput {
  fecha_proxima: string;
  validacion: boolean;
}

export interface DocumentInput {
  type?: string | null;
  expiry_date?: string | null;
}

export interface AnimalInput {
  status?: string | null;
}

export interface CebaAnimalInput {
  status?: string | null;
  exit_date?: string | null;
  animal_uuid?: string | null;
  practical_code?: string | null;
  tag_number?: string | null;
  animal_type?: string | null;
  current_lote?: string | null;
  gdp?: number | null;
  days_in_ceba?: number | null;
  last_weighing_date?: string | null;
}

export interface ReproductionItemInput {
  mother_animal_id: string;
  mother_code: string;
  mother_name?: string | null;
  cycle_status?: string | null;
  closed_at?: string | null;
  calving_date?: string | null;
  postpartum_days?: number | null;
  open_days?: number | null;
  last_heat_date?: string | null;
  last_service_date?: string | null;
}

export interface MilkAnimalInput {
  animal_id?: string | null;
  animal_code?: string | null;
  animal_name?: string | null;
  species?: string | null;
  avg_7d?: number | string | null;
}

export interface MilkDayInput {
  date: string;
  total_liters?: number | null;
}

export interface MovementInput {
  owner?: string | null;
  action?: string | null;
  quantity?: number | null;
}

export interface WeaningInput {
  mother_animal_id?: string | null;
  mother_label?: string | null;
}

export interface PopulationInput {
  pregnantIds: ReadonlySet<string>;
  vaciaIds: ReadonlySet<string>;
  populationIds: ReadonlySet<string>;
  pregnancyRate: number;
  pregnantCount: number;
  diagnosedCount: number;
}

/** Inputs 1 to 11 of a load, each already replaced by its empty value when it failed. */
export interface SituationFirstPhase {
  treatments: TreatmentInput[];
  documents: DocumentInput[];
  animals: AnimalInput[];
  cebaAnimals: CebaAnimalInput[];
  reproductionItems: ReproductionItemInput[];
  population: PopulationInput;
  milkAnimals: MilkAnimalInput[];
  milkDays: MilkDayInput[];
  deathIds: ReadonlySet<string>;
  movements: MovementInput[];
}
