import type { ReactNode } from 'react';

// The dashboard's own line icons on a 24 × 24 grid, drawn in the current text colour.
const icon = (children: ReactNode, stroke = 1.8) =>
  function SituationIcon({ size = 18 }: { size?: number }) {
    return (
      <svg
        width={size}
        height={size}
        viewBox="0 0 24 24"
        fill="none"
        stroke="currentColor"
        strokeWidth={stroke}
        strokeLinecap="round"
        strokeLinejoin="round"
        aria-hidden="true"
      >
        {children}
      </svg>
    );
  };

export const SR_ICONS = {
  syringe: icon(
    <>
      <path d="M18 2l4 4M17 7l3-3M19 9L9 19l-4 1 1-4L16 6z" />
      <path d="M12 9l3 3M9 12l3 3M5 19l-3 3" />
    </>,
  ),
  heart: icon(<path d="M12 20s-7-4.4-9-9a4.8 4.8 0 0 1 9-3 4.8 4.8 0 0 1 9 3c-2 4.6-9 9-9 9z" />),
  calendar: icon(
    <>
      <rect x="3" y="5" width="18" height="16" rx="2" />
      <path d="M16 3v4M8 3v4M3 10h18" />
    </>,
  ),
  scale: icon(
    <>
      <path d="M12 3v18M7 21h10M5 7h14" />
      <path d="M5 7l-3 7a3 3 0 0 0 6 0zM19 7l-3 7a3 3 0 0 0 6 0z" />
    </>,
  ),
  document: icon(
    <>
      <path d="M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8z" />
      <path d="M14 3v5h5M9 13h6M9 17h6" />
    </>,
  ),
  skull: icon(
    <>
      <path d="M12 3a8 8 0 0 0-5 14.2V20h10v-2.8A8 8 0 0 0 12 3z" />
      <circle cx="9" cy="11" r="1.5" />
      <circle cx="15" cy="11" r="1.5" />
      <path d="M10 20v-2M14 20v-2" />
    </>,
  ),
  drop: icon(<path d="M12 3s6 6.5 6 11a6 6 0 0 1-12 0c0-4.5 6-11 6-11z" />),
  cow: icon(
    <>
      <path d="M5 6L3 4M19 6l2-2" />
      <path d="M6 8a6 5 0 0 1 12 0v5a6 7 0 0 1-12 0z" />
      <circle cx="10" cy="16" r=".8" />
      <circle cx="14" cy="16" r=".8" />
    </>,
  ),
  grid: icon(
    <>
      <rect x="3" y="3" width="7" height="7" rx="1.5" />
      <rect x="14" y="3" width="7" height="7" rx="1.5" />
      <rect x="3" y="14" width="7" height="7" rx="1.5" />
      <rect x="14" y="14" width="7" height="7" rx="1.5" />
    </>,
  ),
  refresh: icon(
    <>
      <path d="M20 11a8 8 0 0 0-14.8-4M4 4v4h4" />
      <path d="M4 13a8 8 0 0 0 14.8 4M20 20v-4h-4" />
    </>,
  ),
  target: icon(
    <>
      <circle cx="12" cy="12" r="9" />
      <circle cx="12" cy="12" r="5" />
      <circle cx="12" cy="12" r="1" />
    </>,
  ),
  chevronUp: icon(<path d="M6 15l6-6 6 6" />, 2.5),
  chevronDown: icon(<path d="M6 9l6 6 6-6" />, 2.5),
};

export type SituationIconName = keyof typeof SR_ICONS;
