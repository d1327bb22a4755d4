import type { Orientation } from '../reportTypes';
import { letterSizeMm, planPdfStrips } from './pdfPages';
import { saveExport } from './saveExport';

export type CaptureFormat = 'pdf' | 'jpg' | 'png';

/** Where a long export is; the dialog shows it so the page never looks frozen. */
export type ExportProgress = (text: string) => void;

// Lets the browser paint between heavy steps.
const breathe = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

async function capture(element: HTMLElement): Promise<HTMLCanvasElement> {
  const { default: html2canvas } = await import('html2canvas');
  if (document.fonts?.ready) await document.fonts.ready;
  // The preview may be scaled down; the file is drawn from the page at its own size.
  return html2canvas(element, {
    scale: 2,
    backgroundColor: '#ffffff',
    useCORS: true,
    logging: false,
    width: element.offsetWidth,
    height: element.offsetHeight,
    onclone: (doc, clone) => {
      const scaled = clone.closest<HTMLElement>('[data-report-scale]');
      if (scaled) scaled.style.transform = 'none';
      doc.documentElement.style.setProperty('font-synthesis', 'none');
      doc.documentElement.style.setProperty('text-rendering', 'geometricPrecision');
    },
  });
}

function canvasBlob(canvas: HTMLCanvasElement, type: string, quality?: number): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob(
      (blob) => (blob ? resolve(blob) : reject(new Error('No se pudo generar la imagen'))),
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
  onProgress?.('Capturando la página…');
  await breathe();
  const picture = await capture(element);
  if (format === 'jpg' || format === 'png') {
    onProgress?.('Guardando…');
    const blob = await canvasBlob(picture, format === 'jpg' ? 'image/jpeg' : 'image/png', 0.92);
    return saveExport(filenameBase, format, blob);
  }
  const { jsPDF } = await import('jspdf');
  const page = letterSizeMm(orientation);
  const pdf = new jsPDF({ orientation, unit: 'mm', format: 'letter' });
  const strips = planPdfStrips(picture.width, picture.height, orientation);
  if (strips.length === 1) {
    pdf.addImage(picture.toDataURL('image/jpeg', 0.95), 'JPEG', 0, 0, page.width, strips[0].heightMm);
  } else {
    const strip = document.createElement('canvas');
    strip.width = picture.width;
    const context = strip.getContext('2d');
    if (!context) throw new Error('No se pudo preparar el PDF');
    for (const [i, s] of strips.entries()) {
      onProgress?.(`Generando página ${i + 1} de ${strips.length}…`);
      await breathe();
      strip.height = Math.ceil(s.sourceHeight);
      context.fillStyle = '#ffffff';
      context.fillRect(0, 0, strip.width, strip.height);
      context.drawImage(
        picture,
        0,
        s.sourceY,
        picture.width,
        s.sourceHeight,
        0,
        0,
        picture.width,
        s.sourceHeight,
      );
      if (i > 0) pdf.addPage();
      pdf.addImage(strip.toDataURL('image/jpeg', 0.95), 'JPEG', 0, 0, page.width, s.heightMm);
    }
  }
  onProgress?.('Guardando…');
  return saveExport(filenameBase, 'pdf', new Uint8Array(pdf.output('arraybuffer')));
}
