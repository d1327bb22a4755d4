import type { ReactNode } from 'react';
import { ToggleSwitch } from './ToggleSwitch';

export interface LayerItem {
  key: string;
  label: string;
  hint: string;
  enabled: boolean;
  onToggle: (value: boolean) => void;
}

/** One layer of the dashboard: its own switch, and one switch per card, greyed while it is off. */
export function SettingsLayerSection({
  icon,
  title,
  description,
  enabled,
  onToggle,
  items,
}: {
  icon: ReactNode;
  title: string;
  description: string;
  enabled: boolean;
  onToggle: (value: boolean) => void;
  items: LayerItem[];
}) {
  return (
    <section className="rounded-xl border border-edge bg-surface-card" aria-label={title}>
      <header className="flex items-start gap-3 border-b border-edge p-4">
        <span className="mt-0.5 shrink-0">{icon}</span>
        <div className="min-w-0 flex-1">
          <h4 className="font-semibold text-content">{title}</h4>
          <p className="text-xs text-content-muted">{description}</p>
        </div>
        <ToggleSwitch checked={enabled} onChange={onToggle} label={title} />
      </header>
      <ul className={enabled ? '' : 'pointer-events-none opacity-40'} aria-disabled={!enabled}>
        {items.map((item) => (
          <li
            key={item.key}
            className="flex items-center gap-3 border-b border-edge px-4 py-2 last:border-b-0"
          >
            <div className="min-w-0 flex-1">
              <p className="text-sm text-content">{item.label}</p>
              <p className="text-xs text-content-muted">{item.hint}</p>
            </div>
            <ToggleSwitch
              checked={item.enabled}
              onChange={item.onToggle}
              label={item.label}
              disabled={!enabled}
            />
          </li>
        ))}
      </ul>
    </section>
  );
}
