// Captures the printable page in horizontal bands. A long report at twice its size exceeds the
// largest canvas a browser draws, and one capture of the whole page would hold the page still for
// seconds; so each band is drawn from a copy of the page that keeps only the table rows near it,
// and nothing of the document outside the page is copied. The work follows the band, not the
// whole report, and the page can answer clicks between bands.

export const MAX_CANVAS_SIDE = 32_000;
const MAX_CANVAS_AREA = 200_000_000;

/** The largest scale up to `wanted` at which the whole page fits in one encodable picture. */
export function singleCanvasScale(cssWidth: number, cssHeight: number, wanted: number): number {
  return Math.min(wanted, MAX_CANVAS_SIDE / cssHeight, Math.sqrt(MAX_CANVAS_AREA / (cssWidth * cssHeight)));
}

/** A table row of the page and its unscaled offsets from the page's top edge. */
export interface RowBox {
  row: Element;
  top: number;
  bottom: number;
}

/**
 * The rows of the page's own tables (not of tables inside cells), in document order. The preview
 * may be drawn scaled down; the offsets are those of the page at its own size.
 */
export function measureRows(page: HTMLElement): RowBox[] {
  const pageBox = page.getBoundingClientRect();
  const zoom = page.offsetHeight > 0 && pageBox.height > 0 ? pageBox.height / page.offsetHeight : 1;
  return topLevelRows(page).map((row) => {
    const box = row.getBoundingClientRect();
    return { row, top: (box.top - pageBox.top) / zoom, bottom: (box.bottom - pageBox.top) / zoom };
  });
}

function topLevelRows(page: Element): Element[] {
  return Array.from(page.querySelectorAll('tbody > tr')).filter(
    (row) => !row.parentElement?.parentElement?.parentElement?.closest('td, th'),
  );
}

/**
 * Indices [first, last] of the rows to keep for the band [top, bottom): those that reach into it,
 * and one more on each side so the band's edge rows keep their neighbours' borders.
 */
export function rowsForBand(rows: RowBox[], top: number, bottom: number): [number, number] {
  let first = 0;
  while (first < rows.length && rows[first].bottom <= top) first++;
  let last = first - 1;
  while (last + 1 < rows.length && rows[last + 1].top < bottom) last++;
  return [Math.max(0, first - 1), Math.min(rows.length - 1, last + 1)];
}

export interface BandRequest {
  /** Top edge and height of the band on the page, in CSS pixels. */
  top: number;
  height: number;
  scale: number;
  /**
   * Drawn into from its top-left corner; one canvas serves every band, since making a canvas
   * costs more than drawing a band into it.
   */
  canvas: HTMLCanvasElement;
}

/** Draws bands of one page; `rows` are measured once, before the first band. */
export interface PageCapture {
  band: (request: BandRequest) => Promise<void>;
}

export async function startPageCapture(page: HTMLElement): Promise<PageCapture> {
  const { default: html2canvas } = await import('html2canvas');
  if (document.fonts?.ready) await document.fonts.ready;
  const rows = measureRows(page);
  const band = async ({ top, height, scale, canvas }: BandRequest) => {
    const [first, last] = rowsForBand(rows, top, top + height);
    const kept = rows.slice(first, last + 1);
    const dropped = new Set<Element>();
    for (let i = 0; i < rows.length; i++) if (i < first || i > last) dropped.add(rows[i].row);
    // The capture scales and moves the drawing from where the last band left it.
    canvas.getContext('2d')?.setTransform(1, 0, 0, 1, 0, 0);
    await html2canvas(page, {
      canvas,
      scale,
      backgroundColor: '#ffffff',
      useCORS: true,
      logging: false,
      x: 0,
      y: top,
      width: page.offsetWidth,
      height,
      // Only the page and the band's rows are copied; style sheets stay wherever they are.
      ignoreElements: (el) =>
        dropped.has(el) ||
        (el.tagName !== 'STYLE' &&
          el.tagName !== 'LINK' &&
          document.body.contains(el) &&
          !el.contains(page) &&
          !page.contains(el)),
      onclone: (doc, clone) => {
        // The page alone, unscaled, at the document's top-left corner.
        doc.body.replaceChildren(clone);
        doc.body.style.margin = '0';
        clone.style.margin = '0';
        doc.documentElement.style.setProperty('font-synthesis', 'none');
        doc.documentElement.style.setProperty('text-rendering', 'geometricPrecision');
        doc.defaultView?.scrollTo(0, 0);
        // Rows left out above the band moved it up; widen the page's top padding by as much, so
        // the band's rows sit where they sit on the page (the header stays above the band).
        const first = kept.length > 0 ? topLevelRows(clone)[0] : undefined;
        if (!first) return;
        const moved = first.getBoundingClientRect().top - clone.getBoundingClientRect().top;
        const padding = parseFloat(doc.defaultView?.getComputedStyle(clone).paddingTop ?? '') || 0;
        clone.style.paddingTop = `${padding + kept[0].top - moved}px`;
      },
    });
  };
  return { band };
}
