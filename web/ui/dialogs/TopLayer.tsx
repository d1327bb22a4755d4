import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';

/**
 * Draws an overlay of its own at the top of the page's body, where no container around the screen
 * that opens it (a transformed or spaced one) can move or clip it: it covers the whole window.
 * The dialog frames do this themselves; this is for the few overlays drawn their own way.
 */
export function TopLayer({ children }: { children: ReactNode }) {
  return createPortal(children, document.body);
}
