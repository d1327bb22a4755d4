import type { ReactNode } from 'react';
import { isFlatTheme, useTheme } from '@/ui/theme';

/**
 * The label beside an entry of the narrow sidebar, shown while the pointer is over the entry or
 * the keyboard is on it. Its parent carries the `group` class and is positioned.
 */
export function HoverLabel({ children }: { children: ReactNode }) {
  const { theme } = useTheme();
  const flat = isFlatTheme(theme);
  return (
    <span
      role="tooltip"
      className={`pointer-events-none absolute left-full top-1/2 z-10 ml-2 hidden -translate-y-1/2 whitespace-nowrap border border-edge px-3 py-1.5 group-focus-within:block group-hover:block ${
        flat ? 'rounded' : 'rounded-lg'
      }`}
      style={{
        background: 'var(--bg-card)',
        boxShadow: flat ? undefined : '0 8px 24px rgba(0,0,0,0.5)',
      }}
    >
      {children}
    </span>
  );
}
