import { ENTRY_COLORS, ENTRY_COLOR_LABELS, type EntryColor } from '../services/calendarTypes';
import './entryPalette.css';

const SIZES = { sm: 20, md: 28 } as const;

export function ColorPicker({
  value,
  onChange,
  size = 'md',
}: {
  value: EntryColor;
  onChange: (color: EntryColor) => void;
  size?: 'sm' | 'md';
}) {
  const px = SIZES[size];
  return (
    <div role="radiogroup" aria-label="Color" className="flex flex-wrap gap-1.5">
      {ENTRY_COLORS.map((color) => {
        const chosen = color === value;
        return (
          <button
            key={color}
            type="button"
            role="radio"
            aria-checked={chosen}
            aria-label={ENTRY_COLOR_LABELS[color]}
            title={ENTRY_COLOR_LABELS[color]}
            onClick={() => onChange(color)}
            style={{ width: px, height: px }}
            className={`entry-swatch-${color} rounded-full border-2 transition-transform ${
              chosen ? 'scale-110 border-content' : 'border-transparent hover:scale-105'
            }`}
          />
        );
      })}
    </div>
  );
}
