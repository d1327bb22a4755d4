// Captures the printable page in horizontal bands: a browser canvas has a largest side and area,
// and a long report at twice its size would exceed them and come out blank.
import type { ExportProgress } from './exportReportPdfOrImage';

export const MAX_CANVAS_SIDE = 32_000;
const MAX_CANVAS_AREA = 200_000_000;
const BAND_CSS_HEIGHT = 15_000;

export interface PictureBand {
  canvas: HTMLCanvasElement;
  /** First picture row of the band. */
  top: number;
}

export interface Picture {
  width: number;
  height: number;
  bands: PictureBand[];
}

/** The largest scale up to `wanted` at which the whole page fits in one encodable picture. */
export function singleCanvasScale(cssWidth: number, cssHeight: number, wanted: number): number {
  return Math.min(wanted, MAX_CANVAS_SIDE / cssHeight, Math.sqrt(MAX_CANVAS_AREA / (cssWidth * cssHeight)));
}

export async function capturePage(
  element: HTMLElement,
  scale: number,
  bandCssHeight = BAND_CSS_HEIGHT,
  onProgress?: ExportProgress,
): Promise<Picture> {
  const { default: html2canvas } = await import('html2canvas');
  if (document.fonts?.ready) await document.fonts.ready;
  const cssWidth = element.offsetWidth;
  const cssHeight = element.offsetHeight;
  const count = Math.max(1, Math.ceil(cssHeight / bandCssHeight));
  const bands: PictureBand[] = [];
  for (let i = 0; i < count; i++) {
    onProgress?.(count > 1 ? `Capturando la página (parte ${i + 1} de ${count})…` : 'Capturando la página…');
    await new Promise((resolve) => setTimeout(resolve, 0));
    const top = i * bandCssHeight;
    const canvas = await html2canvas(element, {
      scale,
      backgroundColor: '#ffffff',
      useCORS: true,
      logging: false,
      x: 0,
      y: top,
      width: cssWidth,
      height: Math.min(bandCssHeight, cssHeight - top),
      onclone: (doc, clone) => {
        // The page alone, unscaled, at the document's top-left corner: the bands' offsets hold.
        doc.body.replaceChildren(clone);
        doc.body.style.margin = '0';
        clone.style.margin = '0';
        doc.documentElement.style.setProperty('font-synthesis', 'none');
        doc.documentElement.style.setProperty('text-rendering', 'geometricPrecision');
        doc.defaultView?.scrollTo(0, 0);
      },
    });
    bands.push({ canvas, top: Math.round(top * scale) });
  }
  const last = bands[bands.length - 1];
  return { width: bands[0].canvas.width, height: last.top + last.canvas.height, bands };
}

/** Draws picture rows [sourceY, sourceY + sourceHeight) at the top of the context. */
export function drawPictureRows(
  context: CanvasRenderingContext2D,
  picture: Picture,
  sourceY: number,
  sourceHeight: number,
): void {
  for (const band of picture.bands) {
    const from = Math.max(sourceY, band.top);
    const to = Math.min(sourceY + sourceHeight, band.top + band.canvas.height);
    if (to <= from) continue;
    context.drawImage(
      band.canvas,
      0,
      from - band.top,
      picture.width,
      to - from,
      0,
      from - sourceY,
      picture.width,
      to - from,
    );
  }
}
