// Writes a report's PDF off the page's thread, so a long report never holds the page still.
import { jsPDF } from 'jspdf';
import { gatherDrawing } from './drawingTransfer';
import { serveDrawing } from './drawingWorker';
import { writePdf, type PdfExtra } from './pdfDrawing';

serveDrawing<PdfExtra, Uint8Array>(async (drawing, { images, orientation }, onStep) => {
  const bytes = await writePdf(jsPDF, { drawing: { ...drawing, images }, orientation }, onStep);
  return { result: bytes, transfer: [bytes.buffer] };
}, gatherDrawing);
