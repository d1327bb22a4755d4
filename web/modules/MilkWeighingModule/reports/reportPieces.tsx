import { ReportFilterSelect, type FilterOptions } from '@/reports/dialog/ReportFilterSelect';

const SPECIES_CHOICES: FilterOptions = [
  ['all', 'Especie: Todas'],
  ['vacuno', 'Vacuno'],
  ['bufalo', 'Búfalo'],
];

/** "Especie: Todas", "Vacuno", "Búfalo". */
export function SpeciesSelect({ value, onChange }: { value: string; onChange: (value: string) => void }) {
  return <ReportFilterSelect label="Especie" value={value} options={SPECIES_CHOICES} onChange={onChange} />;
}
