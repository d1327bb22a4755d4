import type { Orientation } from '../reportTypes';
import { capturePage, drawPictureRows, singleCanvasScale } from './pageCapture';
import { letterSizeMm, planPdfStrips } from './pdfPages';
import { saveExport } from './saveExport';

export type CaptureFormat = 'pdf' | 'jpg' | 'png';

/** Where a long export is; the dialog shows it so the page never looks frozen. */
export type ExportProgress = (text: string) => void;

const CAPTURE_SCALE = 2;
// Lets the browser paint between heavy steps.
const breathe = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

// Chromium's asynchronous encoder gives up on tall pictures; the synchronous one does not.
function encodeCanvas(canvas: HTMLCanvasElement, type: string, quality?: number): Promise<Blob | string> {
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

/** PDF, JPG or PNG of the printable page, saved under its dated name. */
export async function exportReportPdfOrImage(
  element: HTMLElement | null | undefined,
  filenameBase: string,
  format: CaptureFormat,
  orientation: Orientation = 'landscape',
  onProgress?: ExportProgress,
): Promise<string> {
  if (!element) throw new Error('Report ref not available');
  if (format === 'jpg' || format === 'png') {
    // One picture: a page too long for a canvas at twice its size is drawn as large as fits.
    const scale = singleCanvasScale(element.offsetWidth, element.offsetHeight, CAPTURE_SCALE);
    const picture = await capturePage(element, scale, undefined, onProgress);
    // Drawn into a canvas of our own: the capture's canvases cannot always be encoded directly.
    const whole = document.createElement('canvas');
    whole.width = picture.width;
    whole.height = picture.height;
    const context = whole.getContext('2d');
    if (!context) throw new Error('No se pudo generar la imagen');
    drawPictureRows(context, picture, 0, picture.height);
    onProgress?.('Guardando…');
    const blob = await encodeCanvas(whole, format === 'jpg' ? 'image/jpeg' : 'image/png', 0.92);
    return saveExport(filenameBase, format, blob);
  }
  const picture = await capturePage(element, CAPTURE_SCALE, undefined, onProgress);
  const { jsPDF } = await import('jspdf');
  const page = letterSizeMm(orientation);
  const pdf = new jsPDF({ orientation, unit: 'mm', format: 'letter' });
  const strips = planPdfStrips(picture.width, picture.height, orientation);
  const strip = document.createElement('canvas');
  strip.width = picture.width;
  const context = strip.getContext('2d');
  if (!context) throw new Error('No se pudo preparar el PDF');
  for (const [i, s] of strips.entries()) {
    if (strips.length > 1) onProgress?.(`Generando página ${i + 1} de ${strips.length}…`);
    await breathe();
    strip.height = Math.ceil(s.sourceHeight);
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, strip.width, strip.height);
    drawPictureRows(context, picture, s.sourceY, s.sourceHeight);
    if (i > 0) pdf.addPage();
    pdf.addImage(strip.toDataURL('image/jpeg', 0.95), 'JPEG', 0, 0, page.width, s.heightMm);
  }
  onProgress?.('Guardando…');
  return saveExport(filenameBase, 'pdf', new Uint8Array(pdf.output('arraybuffer')));
}
