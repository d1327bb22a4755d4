import { REPORT_INPUT_CLASS } from '@/reports/dialog/exportFormats';

/** "Especie: Todas", "Vacuno", "Búfalo". */
export function SpeciesSelect({ value, onChange }: { value: string; onChange: (value: string) => void }) {
  return (
    <select
      aria-label="Especie"
      className={REPORT_INPUT_CLASS}
      value={value}
      onChange={(e) => onChange(e.target.value)}
    >
      <option value="all">Especie: Todas</option>
      <option value="vacuno">Vacuno</option>
      <option value="bufalo">Búfalo</option>
    </select>
  );
}
