import type { Orientation } from '../reportTypes';

/** US Letter in millimetres. */
export function letterSizeMm(orientation: Orientation): { width: number; height: number } {
  return orientation === 'landscape' ? { width: 279.4, height: 215.9 } : { width: 215.9, height: 279.4 };
}

export interface PdfStrip {
  /** First picture row and number of picture rows of the strip. */
  sourceY: number;
  sourceHeight: number;
  /** Height of the strip on paper, in millimetres. */
  heightMm: number;
}

/** How a picture as wide as the page is cut into page-high strips (one strip when it fits). */
export function planPdfStrips(
  pictureWidth: number,
  pictureHeight: number,
  orientation: Orientation,
): PdfStrip[] {
  const page = letterSizeMm(orientation);
  const heightOnPaper = (page.width * pictureHeight) / pictureWidth;
  if (heightOnPaper <= page.height)
    return [{ sourceY: 0, sourceHeight: pictureHeight, heightMm: heightOnPaper }];
  const stripPixels = (page.height / page.width) * pictureWidth;
  const strips: PdfStrip[] = [];
  for (let y = 0; y < pictureHeight; y += stripPixels) {
    const sourceHeight = Math.min(stripPixels, pictureHeight - y);
    // A sliver under a pixel left by rounding is not a page of its own.
    if (sourceHeight < 1 && strips.length > 0) break;
    strips.push({ sourceY: y, sourceHeight, heightMm: (sourceHeight / pictureWidth) * page.width });
  }
  return strips;
}
