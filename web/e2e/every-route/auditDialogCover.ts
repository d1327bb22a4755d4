import type { Page } from 'playwright-core';

/**
 * An open dialog dims the whole window: every point along the window's edges and in its corners
 * belongs to the newest dialog or to the fixed layer that holds it, so nothing behind stays
 * visible undimmed or takes a click.
 */
export async function auditDialogCover(page: Page): Promise<string[]> {
  return page.evaluate(audit);
}

function audit(): string[] {
  const W = window.innerWidth;
  const H = window.innerHeight;
  const shown = (e: Element) => {
    const r = e.getBoundingClientRect();
    const s = getComputedStyle(e);
    return r.width > 1 && r.height > 1 && s.visibility !== 'hidden' && Number(s.opacity) > 0.05;
  };
  const dialogs = [...document.querySelectorAll('[role="dialog"]')].filter(shown);
  const dialog = dialogs[dialogs.length - 1];
  if (!dialog) return [];
  // The layer the dialog lies on: itself when it is the full-window frame, else the fixed
  // overlay around its panel.
  let layer: Element = dialog;
  for (let e: Element | null = dialog; e && e !== document.body; e = e.parentElement)
    if (getComputedStyle(e).position === 'fixed') {
      layer = e;
      break;
    }
  const label = (dialog.getAttribute('aria-label') || dialog.textContent || '').trim().slice(0, 40);
  const points: [number, number][] = [];
  for (const x of [1, W / 4, W / 2, (3 * W) / 4, W - 2]) points.push([x, 1], [x, H - 2]);
  for (const y of [H / 4, H / 2, (3 * H) / 4]) points.push([1, y], [W - 2, y]);
  const open = points.filter(([x, y]) => {
    const hit = document.elementFromPoint(x, y);
    return !hit || !layer.contains(hit);
  });
  if (open.length === 0) return [];
  const [x, y] = open[0];
  const hit = document.elementFromPoint(x, y);
  const what = hit ? `${hit.tagName.toLowerCase()}.${hit.className.toString().slice(0, 60)}` : 'nothing';
  return [
    `${open.length} points of the window stay uncovered behind the dialog "${label}" (at ${Math.round(x)},${Math.round(y)}: ${what})`,
  ];
}
