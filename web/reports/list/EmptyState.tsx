import type { ComponentType } from 'react';

type Tone = 'success' | 'warning' | 'danger' | 'purple' | 'accent' | 'neutral';

const TONE_OF: Record<string, Tone> = {
  emerald: 'success',
  green: 'success',
  teal: 'success',
  lime: 'success',
  cyan: 'success',
  success: 'success',
  amber: 'warning',
  orange: 'warning',
  warning: 'warning',
  rose: 'danger',
  danger: 'danger',
  purple: 'purple',
  violet: 'purple',
  blue: 'accent',
  sky: 'accent',
  accent: 'accent',
};

export function emptyStateTone(accentColor: string): Tone {
  return Object.hasOwn(TONE_OF, accentColor) ? TONE_OF[accentColor] : 'neutral';
}

const TONE_CLASSES: Record<Tone, { box: string; icon: string; button: string }> = {
  success: {
    box: 'bg-semantic-success/10 border-semantic-success/30',
    icon: 'text-semantic-success',
    button: 'bg-semantic-success text-white',
  },
  warning: {
    box: 'bg-semantic-warning/10 border-semantic-warning/30',
    icon: 'text-semantic-warning',
    button: 'bg-semantic-warning text-on-warning',
  },
  danger: {
    box: 'bg-semantic-danger/10 border-semantic-danger/30',
    icon: 'text-semantic-danger',
    button: 'bg-semantic-danger text-white',
  },
  purple: {
    box: 'bg-semantic-purple/10 border-semantic-purple/30',
    icon: 'text-semantic-purple',
    button: 'bg-semantic-purple text-white',
  },
  accent: { box: 'bg-accent/10 border-accent/30', icon: 'text-accent', button: 'bg-accent text-white' },
  neutral: {
    box: 'bg-surface-card border-edge',
    icon: 'text-content-muted',
    button: 'bg-surface-card border border-edge text-content',
  },
};

interface Props {
  icon: ComponentType<{ size?: number; className?: string }>;
  title: string;
  description?: string;
  accentColor?: string;
  actionLabel?: string;
  onAction?: () => void;
}

export function EmptyState({
  icon: Icon,
  title,
  description,
  accentColor = 'neutral',
  actionLabel,
  onAction,
}: Props) {
  const tone = TONE_CLASSES[emptyStateTone(accentColor)];
  return (
    <div className="flex flex-col items-center justify-center gap-3 py-12 text-center">
      <div className={`flex h-14 w-14 items-center justify-center rounded-2xl border ${tone.box}`}>
        <Icon size={26} className={tone.icon} />
      </div>
      <h3 className="text-sm font-semibold text-content">{title}</h3>
      {description && <p className="max-w-sm text-xs text-content-muted">{description}</p>}
      {actionLabel && onAction && (
        <button
          type="button"
          className={`rounded-lg px-4 py-2 text-xs font-medium ${tone.button}`}
          onClick={onAction}
        >
          {actionLabel}
        </button>
      )}
    </div>
  );
}
