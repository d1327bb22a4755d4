import { useState } from 'react';
import { ChevronDown, ChevronRight, GripVertical } from 'lucide-react';
import type { ColumnConfigEntry, ReportColumn } from '../reportTypes';
import { defaultColumnConfig, moveColumn } from './columnConfig';

interface Props<Row> {
  allColumns: ReportColumn<Row>[];
  config: ColumnConfigEntry[];
  onChange: (config: ColumnConfigEntry[]) => void;
  compact?: boolean;
  advancedKeys?: string[];
}

const small = 'rounded px-2 py-0.5 text-[11px] border border-edge text-content hover:bg-surface-hover';

/** Which declared columns a report shows, and in what order. */
export function ReportColumnPicker<Row>({
  allColumns,
  config,
  onChange,
  compact = false,
  advancedKeys = [],
}: Props<Row>) {
  const [open, setOpen] = useState(false);
  const [advancedOpen, setAdvancedOpen] = useState(false);
  const sorted = [...config].sort((a, b) => a.order - b.order);
  const main = sorted.filter((e) => !advancedKeys.includes(e.key));
  const advanced = sorted.filter((e) => advancedKeys.includes(e.key));
  const enabledCount = config.filter((e) => e.enabled).length;
  const counter = `${enabledCount}/${allColumns.length}`;

  const toggle = (key: string) =>
    onChange(config.map((e) => (e.key === key ? { ...e, enabled: !e.enabled } : e)));
  const move = (key: string, direction: -1 | 1) => onChange(moveColumn(config, key, direction));
  const allOn = () => onChange(config.map((e) => ({ ...e, enabled: true })));
  const reset = () => onChange(defaultColumnConfig(allColumns));
  const advancedAllOn = advanced.length > 0 && advanced.every((e) => e.enabled);
  const flipAdvanced = () =>
    onChange(config.map((e) => (advancedKeys.includes(e.key) ? { ...e, enabled: !advancedAllOn } : e)));

  const entry = (e: ColumnConfigEntry) => (
    <li
      key={e.key}
      className="group flex items-center gap-2 rounded px-1 py-0.5 text-xs hover:bg-surface-hover"
    >
      {!compact && <GripVertical size={12} className="text-content-muted" />}
      <input type="checkbox" checked={e.enabled} onChange={() => toggle(e.key)} aria-label={e.header} />
      <span
        className={`flex-1 truncate ${e.enabled ? 'text-content' : 'text-content-muted'} ${compact ? '' : 'cursor-pointer'}`}
        onClick={compact ? undefined : () => toggle(e.key)}
      >
        {e.header}
      </span>
      <span className={compact ? 'hidden gap-1 group-hover:flex' : 'flex gap-1'}>
        <button
          type="button"
          className="text-content-muted hover:text-content"
          title="Subir"
          onClick={() => move(e.key, -1)}
        >
          ▲
        </button>
        <button
          type="button"
          className="text-content-muted hover:text-content"
          title="Bajar"
          onClick={() => move(e.key, 1)}
        >
          ▼
        </button>
      </span>
    </li>
  );

  const lists = (
    <>
      <ul className="flex flex-col">{main.map(entry)}</ul>
      {advanced.length > 0 && (
        <div className="mt-2 border-t border-edge pt-2">
          <div className="flex items-center justify-between">
            <button
              type="button"
              className="flex items-center gap-1 text-xs text-content-muted"
              onClick={() => setAdvancedOpen((o) => !o)}
            >
              {advancedOpen ? <ChevronDown size={12} /> : <ChevronRight size={12} />}
              {`Variables avanzadas (${advanced.filter((e) => e.enabled).length}/${advanced.length})`}
            </button>
            <button type="button" className={small} onClick={flipAdvanced}>
              {advancedAllOn ? 'Ninguna' : 'Todas'}
            </button>
          </div>
          {advancedOpen && <ul className="mt-1 flex flex-col">{advanced.map(entry)}</ul>}
        </div>
      )}
    </>
  );

  if (!compact) {
    return (
      <div className="rounded-lg border border-edge bg-surface-card p-2">
        <div className="mb-2 flex items-center justify-between">
          <span className="text-xs font-semibold text-content">{`Columnas del reporte (${counter})`}</span>
          <span className="flex gap-1">
            <button type="button" className={small} onClick={allOn}>
              Todas
            </button>
            <button type="button" className={small} onClick={reset}>
              {' Reset'}
            </button>
          </span>
        </div>
        {lists}
      </div>
    );
  }
  return (
    <div className="relative inline-block">
      <button
        type="button"
        className="flex items-center gap-1 rounded-lg border border-edge bg-surface-card px-2 py-1 text-xs text-content"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        {`Columnas (${counter})`}
        <ChevronDown size={12} />
      </button>
      {open && (
        <div className="absolute left-0 z-10 mt-1 max-h-80 w-64 overflow-auto rounded-lg border border-edge bg-surface-card p-2 shadow-lg">
          <div className="mb-2 flex gap-1">
            <button type="button" className={small} onClick={allOn}>
              Todas
            </button>
            <button type="button" className={small} onClick={reset}>
              Reset
            </button>
          </div>
          {lists}
        </div>
      )}
    </div>
  );
}
