// Writes a page drawing into a letter PDF as text, lines and boxes. The pages are cut at the same
// fixed heights as a picture of the page as wide as the paper would be, so the file has the same
// pages and a row may run across two of them, as it would in a picture.
import type { jsPDF as JsPdf } from 'jspdf';
import type { Orientation } from '../reportTypes';
import type { Fill, Frame, PageDrawing, Picture, TextRun } from './pageDrawing';
import { bottomOf, topOf } from './pageDrawing';
import { letterSizeMm, planPdfStrips } from './pdfPages';

export interface PdfImage {
  bytes: Uint8Array;
  format: 'JPEG' | 'PNG';
}

/** A page drawing as the PDF writer takes it: pictures come as encoded images, one per source. */
export interface PdfDrawing extends Omit<PageDrawing, 'sources'> {
  images: (PdfImage | null)[];
}

export interface PdfRequest {
  drawing: PdfDrawing;
  orientation: Orientation;
}

/** What the PDF writer takes besides the drawing. */
export interface PdfExtra {
  images: (PdfImage | null)[];
  orientation: Orientation;
}

type JsPdfConstructor = new (options: {
  orientation: Orientation;
  unit: 'mm';
  format: 'letter';
  compress: boolean;
}) => JsPdf;

/** Picture-capture scale the pages are cut for, as the page's capture would be. */
const CUT_SCALE = 2;

/** Page offsets and heights in page pixels: the strips of the page's capture. */
export function pdfPageCuts(drawing: { width: number; height: number }, orientation: Orientation) {
  const pictureWidth = Math.floor(drawing.width * CUT_SCALE);
  return planPdfStrips(pictureWidth, drawing.height * CUT_SCALE, orientation).map((s) => ({
    top: s.sourceY / CUT_SCALE,
    height: s.sourceHeight / CUT_SCALE,
  }));
}

/** Items of a list by page: each item goes to every page it reaches into. */
function byPage<T extends Fill | TextRun | Picture>(items: T[], cuts: { top: number; height: number }[]) {
  const pages: T[][] = cuts.map(() => []);
  let first = 0;
  for (const item of items) {
    const top = topOf(item);
    const bottom = bottomOf(item);
    // Items come sorted by top, so the first page an item can reach never moves back.
    while (first < cuts.length - 1 && cuts[first].top + cuts[first].height <= top) first++;
    for (let p = first; p < cuts.length && cuts[p].top < bottom; p++) pages[p].push(item);
  }
  return pages;
}

const FONT_STYLE = (run: TextRun) =>
  run.bold && run.italic ? 'bolditalic' : run.bold ? 'bold' : run.italic ? 'italic' : 'normal';

interface PageEvents {
  subscribe: (topic: string, handler: (event: { pageNumber: number }) => void) => void;
}

/**
 * Writes the PDF; `onStep` hears of each page as it is drawn (steps 1 to n of 2n) and as it is
 * written out (steps n + 1 to 2n), and `pause` (when given) runs between pages. Returns the
 * file's bytes.
 */
export async function writePdf(
  JsPdfClass: JsPdfConstructor,
  { drawing, orientation }: PdfRequest,
  onStep?: (step: number, steps: number) => void,
  pause?: () => Promise<void>,
): Promise<Uint8Array> {
  const paper = letterSizeMm(orientation);
  const pdf = new JsPdfClass({ orientation, unit: 'mm', format: 'letter', compress: true });
  const k = paper.width / drawing.width;
  const cuts = pdfPageCuts(drawing, orientation);
  const fills = byPage(drawing.fills, cuts);
  const frames = byPage(drawing.frames as Frame[], cuts);
  const edges = byPage(drawing.edges, cuts);
  const texts = byPage(drawing.texts, cuts);
  const pictures = byPage(drawing.pictures, cuts);

  const fillBox = (f: Fill, dy: number) => {
    pdf.setFillColor(f.color[0], f.color[1], f.color[2]);
    const r = Math.min(f.radius, f.w / 2, f.h / 2) * k;
    if (r > 0) pdf.roundedRect(f.x * k, (f.y - dy) * k, f.w * k, f.h * k, r, r, 'F');
    else pdf.rect(f.x * k, (f.y - dy) * k, f.w * k, f.h * k, 'F');
  };
  const frameBox = (f: Frame, dy: number) => {
    pdf.setDrawColor(f.color[0], f.color[1], f.color[2]);
    pdf.setLineWidth(f.width * k);
    const half = f.width / 2;
    const [x, y, w, h] = [f.x + half, f.y - dy + half, f.w - f.width, f.h - f.width].map((v) => v * k);
    const r = Math.max(0, Math.min(f.radius - half, f.w / 2, f.h / 2)) * k;
    if (r > 0) pdf.roundedRect(x, y, w, h, r, r, 'S');
    else pdf.rect(x, y, w, h, 'S');
  };
  const writeText = (run: TextRun, dy: number) => {
    pdf.setFont('helvetica', FONT_STYLE(run));
    pdf.setFontSize(run.size * 0.75);
    pdf.setTextColor(run.color[0], run.color[1], run.color[2]);
    const spacing = run.spacing * k;
    const widthOf = (t: string) => pdf.getTextWidth(t) + spacing * t.length;
    let text = run.text;
    let width = widthOf(text);
    if (run.clipRight !== undefined) {
      const room = (run.clipRight - run.left) * k;
      if (width > room) {
        const tail = run.ellipsis ? '…' : '';
        let lo = 0;
        let hi = text.length;
        while (lo < hi) {
          const mid = (lo + hi + 1) >> 1;
          if (widthOf(text.slice(0, mid).trimEnd() + tail) <= room) lo = mid;
          else hi = mid - 1;
        }
        text = text.slice(0, lo).trimEnd() + tail;
        width = widthOf(text);
      }
    }
    const x =
      run.align === 'right'
        ? run.right * k - width
        : run.align === 'center'
          ? ((run.left + run.right) * k) / 2 - width / 2
          : run.left * k;
    pdf.text(text, x, (run.baseline - dy) * k, spacing ? { charSpace: spacing } : undefined);
  };

  for (const [p, cut] of cuts.entries()) {
    if (p > 0) pdf.addPage();
    onStep?.(p + 1, cuts.length * 2);
    const dy = cut.top;
    for (const f of fills[p]) fillBox(f, dy);
    for (const f of frames[p]) frameBox(f, dy);
    for (const f of edges[p]) fillBox(f, dy);
    for (const run of texts[p]) writeText(run, dy);
    for (const pic of pictures[p]) {
      const image = drawing.images[pic.source];
      if (image)
        pdf.addImage(
          image.bytes,
          image.format,
          pic.x * k,
          (pic.y - dy) * k,
          pic.w * k,
          pic.h * k,
          `p${pic.source}`,
        );
    }
    if (pause) await pause();
  }
  // Writing out a long file takes a while too; each page written is a step.
  const events = (pdf.internal as unknown as { events?: PageEvents }).events;
  events?.subscribe('putPage', ({ pageNumber }) => onStep?.(cuts.length + pageNumber, cuts.length * 2));
  return new Uint8Array(pdf.output('arraybuffer'));
}
