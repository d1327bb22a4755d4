import { useCallback, useLayoutEffect, useState, type RefObject } from 'react';

/** Which items of a long table to draw, and the room the ones above and below take. */
export interface PageWindow {
  start: number;
  end: number;
  before: number;
  after: number;
}

// Drawn beyond the screen's edges, in page pixels, so a short scroll never shows empty rows.
const OVERSCAN_PX = 600;
// Items drawn before the table's place on the screen is known: a first screenful and some.
const FIRST_ITEMS = 80;
const FALLBACK_HEIGHT = 20;
// A change of a drawn item's height smaller than this, in page pixels, is layout rounding.
const MEASURE_TOLERANCE_PX = 0.25;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** How much smaller or larger than its own size the page is shown. */
function zoomOf(tbody: HTMLTableSectionElement): number {
  const table = tbody.parentElement;
  return table && table.offsetWidth > 0 ? table.getBoundingClientRect().width / table.offsetWidth : 1;
}

/**
 * Draws only the items of `body` that are on the screen, whichever box scrolls the page and at
 * whatever scale the page is shown. Heights of items not drawn yet are taken as the average of
 * the drawn ones of the same kind, so the page keeps about its full height and every item can be
 * reached by scrolling. `kindOf` names the kind of each item (a row, a group's head, a total).
 */
export function usePageWindow(
  body: RefObject<HTMLTableSectionElement | null>,
  count: number,
  kindOf: (index: number) => string,
  enabled: boolean,
): PageWindow {
  const [range, setRange] = useState({ start: 0, end: Math.min(count, FIRST_ITEMS) });
  // Heights measured so far, for these items only: other items are measured afresh.
  const [measured, setMeasured] = useState({ kindOf, heights: new Map<number, number>() });
  const heights = measured.kindOf === kindOf ? measured.heights : null;

  const heightOf = useCallback(() => {
    const byKind = new Map<string, number[]>();
    const all: number[] = [];
    for (const [index, height] of heights ?? []) {
      const kind = kindOf(index);
      const list = byKind.get(kind);
      if (list) list.push(height);
      else byKind.set(kind, [height]);
      all.push(height);
    }
    // The median, not the mean: one tall row (a long name wrapped) must not stretch them all.
    const typical = new Map([...byKind].map(([kind, list]) => [kind, median(list)]));
    const fallback = all.length > 0 ? median(all) : FALLBACK_HEIGHT;
    return (index: number) => heights?.get(index) ?? typical.get(kindOf(index)) ?? fallback;
  }, [kindOf, heights]);

  const place = useCallback(() => {
    const tbody = body.current;
    if (!enabled || !tbody) return;
    const box = tbody.getBoundingClientRect();
    const zoom = zoomOf(tbody);
    if (!(zoom > 0)) return;
    const top = (0 - box.top) / zoom - OVERSCAN_PX;
    const bottom = (window.innerHeight - box.top) / zoom + OVERSCAN_PX;
    const height = heightOf();
    let y = 0;
    let start = 0;
    while (start < count && y + height(start) < top) y += height(start++);
    let end = start;
    while (end < count && y < bottom) y += height(end++);
    end = Math.max(end, Math.min(count, start + 1));
    // The items drawn stay while they still cover the screen with half the margin: every newly
    // measured item moves the estimate of those above it a little, and moving the window on each
    // such hair would measure and place again without end.
    const keeps = (r: { start: number; end: number }) => {
      if (r.end > count || r.end - r.start > 2 * (end - start)) return false;
      let from = 0;
      for (let i = 0; i < r.start; i++) from += height(i);
      let to = from;
      for (let i = r.start; i < r.end; i++) to += height(i);
      const margin = OVERSCAN_PX / 2;
      return from <= Math.max(0, top + margin) && (r.end === count || to >= bottom - margin);
    };
    setRange((r) => ((r.start === start && r.end === end) || keeps(r) ? r : { start, end }));
  }, [body, enabled, count, heightOf]);

  // Any scroll on the page may move the table: the dialog's body, the window, a box between.
  useLayoutEffect(() => {
    if (!enabled) return;
    let frame = 0;
    const soon = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        place();
      });
    };
    place();
    document.addEventListener('scroll', soon, { capture: true, passive: true });
    window.addEventListener('resize', soon);
    return () => {
      cancelAnimationFrame(frame);
      document.removeEventListener('scroll', soon, { capture: true });
      window.removeEventListener('resize', soon);
    };
  }, [enabled, place]);

  // Once drawn, the items' heights are known; a change moves the spacers.
  useLayoutEffect(() => {
    const tbody = body.current;
    if (!enabled || !tbody) return;
    const zoom = zoomOf(tbody);
    if (!(zoom > 0)) return;
    const next = new Map(heights ?? []);
    let changed = heights === null;
    for (const tr of tbody.rows) {
      const index = Number(tr.dataset.item);
      if (tr.dataset.item === undefined || !Number.isInteger(index)) continue;
      // In fractions of a pixel: rounded heights would add up to pages too few or too many.
      const height = tr.getBoundingClientRect().height / zoom;
      // A scaled page's layout moves a row's height by a hair as the spacers change; taking each
      // hair as news would measure and place again without end.
      const known = next.get(index);
      if (known === undefined || Math.abs(known - height) > MEASURE_TOLERANCE_PX) {
        next.set(index, height);
        changed = true;
      }
    }
    if (changed) setMeasured({ kindOf, heights: next });
  }, [body, enabled, range, kindOf, heights]);

  const start = enabled ? Math.min(range.start, count) : 0;
  const end = enabled ? Math.min(range.end, count) : count;
  if (!enabled) return { start, end, before: 0, after: 0 };
  const height = heightOf();
  let before = 0;
  for (let i = 0; i < start; i++) before += height(i);
  let after = 0;
  for (let i = end; i < count; i++) after += height(i);
  return { start, end, before, after };
}
