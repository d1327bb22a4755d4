import type { Dispatch, SetStateAction } from 'react';
import { REPORT_INPUT_CLASS } from './exportFormats';

export type FilterOptions = readonly (readonly [value: string, text: string])[];

/** One of a report dialog's filter choices: a labelled list of value and text pairs. */
export function ReportFilterSelect({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: string;
  options: FilterOptions;
  onChange: (value: string) => void;
}) {
  return (
    <select
      aria-label={label}
      className={REPORT_INPUT_CLASS}
      value={value}
      onChange={(e) => onChange(e.target.value)}
    >
      {options.map(([option, text]) => (
        <option key={option} value={option}>
          {text}
        </option>
      ))}
    </select>
  );
}

/** Draws the filter selects of a dialog whose filters are one record of texts. */
export function filterSelects<F extends { [K in keyof F]: string }>(
  filters: F,
  setFilters: Dispatch<SetStateAction<F>>,
) {
  return <K extends keyof F & string>(label: string, key: K, options: FilterOptions) => (
    <ReportFilterSelect
      label={label}
      value={filters[key]}
      options={options}
      onChange={(value) => setFilters((current) => ({ ...current, [key]: value as F[K] }))}
    />
  );
}
