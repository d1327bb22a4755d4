import type { ReactNode } from 'react';

interface AnimalIdentityCellProps {
  code: string;
  displayName?: string | null;
  chipCode?: string | null;
  practicalCode?: string | null;
  extra?: ReactNode;
  isPlaceholder?: boolean;
}

const WARNING = 'var(--warning-text)';

/** Who an animal is, in a list row: tag and name, then chip, practical code and extras. */
export function AnimalIdentityCell({
  code,
  displayName,
  chipCode,
  practicalCode,
  extra,
  isPlaceholder = false,
}: AnimalIdentityCellProps) {
  const hasSecondLine = Boolean(chipCode || practicalCode || extra);
  return (
    <div className="min-w-0">
      <div className="flex min-w-0 items-center gap-1 truncate font-medium">
        <span className="truncate">
          {code}
          {displayName && displayName !== code && (
            <span style={{ color: 'var(--text-dim)' }}> · {displayName}</span>
          )}
        </span>
        {isPlaceholder && (
          <span
            className="shrink-0 rounded px-1 text-[10px] uppercase"
            title="Ficha auto-creada por genealogía — completar sus datos o fusionarla con la ficha real"
            style={{
              color: WARNING,
              background: `color-mix(in srgb, ${WARNING} 14%, transparent)`,
              border: `1px solid color-mix(in srgb, ${WARNING} 35%, transparent)`,
            }}
          >
            Placeholder
          </span>
        )}
      </div>
      {hasSecondLine && (
        <div
          className="mt-0.5 flex flex-wrap gap-x-2 gap-y-0.5 text-xs"
          style={{ color: 'var(--text-muted)' }}
        >
          {chipCode && <span>Chip {chipCode}</span>}
          {practicalCode && <span>Práctico {practicalCode}</span>}
          {extra}
        </div>
      )}
    </div>
  );
}
