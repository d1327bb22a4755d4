import type { EntryFormat } from '../services/calendarTypes';
import { ENTRY_FORMATS } from './entryFormats';

export function FormatPicker({
  value,
  onChange,
  disabled = false,
}: {
  value: EntryFormat;
  onChange: (format: EntryFormat) => void;
  disabled?: boolean;
}) {
  return (
    <div className="grid grid-cols-4 gap-1 rounded-lg bg-surface-input p-1" role="group" aria-label="Formato">
      {ENTRY_FORMATS.map(({ value: format, label, icon: Icon, hint }) => {
        const chosen = format === value;
        return (
          <button
            key={format}
            type="button"
            title={hint}
            aria-pressed={chosen}
            disabled={disabled}
            onClick={() => onChange(format)}
            className={`flex flex-col items-center gap-1 rounded-md px-2 py-1.5 text-xs transition-colors disabled:opacity-50 ${
              chosen ? 'bg-surface-card text-content shadow' : 'text-content-dim hover:text-content'
            }`}
          >
            <Icon size={16} className={chosen ? 'text-semantic-warning' : ''} aria-hidden />
            {label}
          </button>
        );
      })}
    </div>
  );
}
