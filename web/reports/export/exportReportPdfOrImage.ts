import type { Orientation } from '../reportTypes';
import { singleCanvasScale, startPageCapture } from './pageCapture';
import { letterSizeMm, planPdfStrips } from './pdfPages';
import { saveExport } from './saveExport';

export type CaptureFormat = 'pdf' | 'jpg' | 'png';

/** Where a long export is; the dialog shows it so the page never looks frozen. */
export type ExportProgress = (text: string) => void;

export interface ExportOptions {
  onProgress?: ExportProgress;
  /** Closing the dialog stops the export; it then fails as a cancellation. */
  signal?: AbortSignal;
}

const CAPTURE_SCALE = 2;
// Picture bands of a JPG or PNG, in CSS pixels: short enough that one band never holds the page
// still for long.
const IMAGE_BAND_CSS_HEIGHT = 1_000;

// Lets the browser paint and take clicks between heavy steps.
const breathe = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function stopIfCancelled(signal?: AbortSignal) {
  if (signal?.aborted) throw new Error('Exportación cancelada');
}

// Chromium's asynchronous encoder gives up on tall pictures; the synchronous one does not.
function encodeCanvas(canvas: HTMLCanvasElement, type: string, quality: number): Promise<Blob | string> {
  return new Promise((resolve, reject) =>
    canvas.toBlob(
      (blob) => {
        if (blob) return resolve(blob);
        try {
          resolve(canvas.toDataURL(type, quality));
        } catch (error) {
          reject(error instanceof Error ? error : new Error('No se pudo generar la imagen'));
        }
      },
      type,
      quality,
    ),
  );
}

async function jpegBytes(canvas: HTMLCanvasElement, quality: number): Promise<Uint8Array | string> {
  const encoded = await encodeCanvas(canvas, 'image/jpeg', quality);
  return typeof encoded === 'string' ? encoded : new Uint8Array(await encoded.arrayBuffer());
}

function canvasOf(width: number, height: number) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

// Frees a band's pixels at once rather than whenever the collector runs.
const release = (canvas: HTMLCanvasElement) => {
  canvas.width = 0;
  canvas.height = 0;
};

/** PDF, JPG or PNG of the printable page, saved under its dated name. */
export async function exportReportPdfOrImage(
  element: HTMLElement | null | undefined,
  filenameBase: string,
  format: CaptureFormat,
  orientation: Orientation = 'landscape',
  options: ExportOptions = {},
): Promise<string> {
  if (!element) throw new Error('Report ref not available');
  const { onProgress, signal } = options;
  const capture = await startPageCapture(element);
  const cssWidth = element.offsetWidth;
  const cssHeight = element.offsetHeight;

  if (format === 'jpg' || format === 'png') {
    // One picture: a page too long for a canvas at twice its size is drawn as large as fits.
    const scale = singleCanvasScale(cssWidth, cssHeight, CAPTURE_SCALE);
    const width = Math.floor(cssWidth * scale);
    const whole = canvasOf(width, Math.floor(cssHeight * scale));
    const context = whole.getContext('2d');
    if (!context) throw new Error('No se pudo generar la imagen');
    const band = canvasOf(width, Math.floor(IMAGE_BAND_CSS_HEIGHT * scale));
    const count = Math.max(1, Math.ceil(cssHeight / IMAGE_BAND_CSS_HEIGHT));
    for (let i = 0; i < count; i++) {
      onProgress?.(
        count > 1 ? `Capturando la página (parte ${i + 1} de ${count})…` : 'Capturando la página…',
      );
      await breathe();
      stopIfCancelled(signal);
      const top = i * IMAGE_BAND_CSS_HEIGHT;
      const height = Math.min(IMAGE_BAND_CSS_HEIGHT, cssHeight - top);
      await capture.band({ top, height, scale, canvas: band });
      const rows = Math.min(band.height, whole.height - Math.round(top * scale));
      context.drawImage(band, 0, 0, width, rows, 0, Math.round(top * scale), width, rows);
    }
    release(band);
    onProgress?.('Guardando…');
    await breathe();
    stopIfCancelled(signal);
    const type = format === 'jpg' ? 'image/jpeg' : 'image/png';
    const blob = await encodeCanvas(whole, type, 0.92);
    release(whole);
    stopIfCancelled(signal);
    return saveExport(filenameBase, format, blob);
  }

  // A PDF page at a time: each strip is captured on its own, encoded and let go.
  const { jsPDF } = await import('jspdf');
  const page = letterSizeMm(orientation);
  const pdf = new jsPDF({ orientation, unit: 'mm', format: 'letter' });
  const pictureWidth = Math.floor(cssWidth * CAPTURE_SCALE);
  const strips = planPdfStrips(pictureWidth, cssHeight * CAPTURE_SCALE, orientation);
  // Each page's strip is drawn straight into this canvas and encoded from it.
  const strip = canvasOf(pictureWidth, Math.ceil(strips[0].sourceHeight));
  for (const [i, s] of strips.entries()) {
    onProgress?.(
      strips.length > 1 ? `Generando página ${i + 1} de ${strips.length}…` : 'Capturando la página…',
    );
    await breathe();
    stopIfCancelled(signal);
    const stripHeight = Math.ceil(s.sourceHeight);
    if (strip.height !== stripHeight) strip.height = stripHeight;
    await capture.band({
      top: s.sourceY / CAPTURE_SCALE,
      height: stripHeight / CAPTURE_SCALE,
      scale: CAPTURE_SCALE,
      canvas: strip,
    });
    const bytes = await jpegBytes(strip, 0.95);
    if (i > 0) pdf.addPage();
    pdf.addImage(bytes, 'JPEG', 0, 0, page.width, s.heightMm);
  }
  release(strip);
  onProgress?.('Guardando…');
  await breathe();
  stopIfCancelled(signal);
  return saveExport(filenameBase, 'pdf', new Uint8Array(pdf.output('arraybuffer')));
}
