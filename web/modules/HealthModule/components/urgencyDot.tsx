import type { UrgencyLevel } from '../services/planRules';

const DOT_CLASS: Record<UrgencyLevel, string> = {
  success: 'bg-semantic-success',
  danger: 'bg-semantic-danger animate-pulse',
  'warning-glow': 'bg-semantic-warning shadow-[0_0_8px_rgb(var(--warning-rgb))]',
  warning: 'bg-semantic-warning',
  accent: 'bg-accent',
  neutral: 'bg-content-muted',
};

/** The coloured dot that tells how soon something is due. */
export function UrgencyDot({ level }: { level: UrgencyLevel }) {
  return (
    <span
      data-urgency={level}
      className={`inline-block h-2.5 w-2.5 shrink-0 rounded-full ${DOT_CLASS[level]}`}
    />
  );
}
