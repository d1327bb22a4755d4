import type { Orientation } from '../reportTypes';
import { paintDrawing } from './canvasDrawing';
import { pageReader, readPageDrawing, type PageDrawing, type Picture, type TextRun } from './pageDrawing';
import { loadPictures, pictureBytes, takePicture, textPicture } from './pagePictures';
import type { PlainDrawing } from './drawingTransfer';
import { runDrawingWorker, type WorkerRun } from './drawingWorker';
import type { PdfExtra, PdfImage } from './pdfDrawing';
import { PDF_FONT_TEXT } from './pdfFontText';
import type { PictureExtra } from './pictureWriter.worker';
import { saveExport } from './saveExport';

export type CaptureFormat = 'pdf' | 'jpg' | 'png';

/** Where a long export is; the dialog shows it so the page never looks frozen. */
export type ExportProgress = (text: string) => void;

/**
 * A page too long to lay out at once, drawn out of sight a piece at a time. Each piece is the whole
 * page with part of its rows: the first row it adds is marked `data-piece-start` (save in the
 * first piece), the row where the next piece starts `data-piece-next` (save in the last), and an
 * element marked `data-pieces` says how many pieces there are. Before its first marked row a
 * piece also draws the row that stands there on the whole page.
 */
export interface PagePieces {
  /** Draws piece `index` (replacing the one before) and gives its page once laid out. */
  draw: (index: number) => Promise<HTMLElement | null>;
}

export interface ExportOptions {
  onProgress?: ExportProgress;
  /** Closing the dialog stops the export; it then fails as a cancellation. */
  signal?: AbortSignal;
}

const CAPTURE_SCALE = 2;
export const MAX_CANVAS_SIDE = 32_000;
const MAX_CANVAS_AREA = 200_000_000;
// Below half the page's own size a picture's text can no longer be read.
const MIN_PICTURE_SCALE = 0.5;
// Progress messages are shown at most this often, so showing them costs the export nothing.
const PROGRESS_EVERY_MS = 150;
const HEARTBEAT_MS = 500;

/** The largest scale up to `wanted` at which the whole page fits in one encodable picture. */
export function singleCanvasScale(cssWidth: number, cssHeight: number, wanted: number): number {
  return Math.min(wanted, MAX_CANVAS_SIDE / cssHeight, Math.sqrt(MAX_CANVAS_AREA / (cssWidth * cssHeight)));
}

// Lets the browser paint and take clicks between slices of work.
const breathe = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

const cancelled = () => new Error('Exportación cancelada');

function stopIfCancelled(signal?: AbortSignal) {
  if (signal?.aborted) throw cancelled();
}

type Progress = (text: string, always?: boolean) => void;

/**
 * The export's status line: messages at most every PROGRESS_EVERY_MS (unless `always`), and,
 * while one step takes long (writing out a file, encoding a picture), the last message again with
 * the seconds gone, so the line never stands still for a second.
 */
export function progressLine(onProgress: ExportProgress | undefined) {
  const started = performance.now();
  // When the line last changed, and what it shows; a repeated text changes nothing.
  let last = -Infinity;
  let shown = '';
  let text = '';
  const put = (line: string, now: number) => {
    if (!onProgress || line === shown) return;
    last = now;
    shown = line;
    onProgress(line);
  };
  const show: Progress = (next, always = false) => {
    // A step told again keeps the line as it is, seconds and all.
    if (next === text) return;
    text = next;
    const now = performance.now();
    if (always || now - last >= PROGRESS_EVERY_MS) put(next, now);
  };
  const timer = onProgress
    ? setInterval(() => {
        const now = performance.now();
        if (now - last < HEARTBEAT_MS) return;
        const seconds = ((now - started) / 1000).toFixed(1).replace('.', ',');
        put(`${text} (${seconds} s)`, now);
      }, HEARTBEAT_MS / 4)
    : undefined;
  return { show, stop: () => clearInterval(timer) };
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

const notDrawn = () =>
  new Error('El informe aún no se ha dibujado en pantalla. Espera a que aparezca y vuelve a exportar.');

/** PDF, JPG or PNG of the printable page, saved under its dated name. */
export async function exportReportPdfOrImage(
  element: HTMLElement | PagePieces | null | undefined,
  filenameBase: string,
  format: CaptureFormat,
  orientation: Orientation = 'landscape',
  options: ExportOptions = {},
): Promise<string> {
  if (!element) throw notDrawn();
  const line = progressLine(options.onProgress);
  try {
    const file = await makeFile(element, format, orientation, line.show, options.signal);
    stopIfCancelled(options.signal);
    return saveExport(filenameBase, format, file);
  } finally {
    line.stop();
  }
}

async function makeFile(
  element: HTMLElement | PagePieces,
  format: CaptureFormat,
  orientation: Orientation,
  progress: Progress,
  signal?: AbortSignal,
): Promise<Blob | Uint8Array | string> {
  const whole = element instanceof HTMLElement ? element : null;
  if (whole && format !== 'pdf') pictureScale(whole.offsetWidth, whole.offsetHeight, format);
  if (document.fonts?.ready) await document.fonts.ready;
  progress('Preparando la página…', true);
  const pause = async () => {
    await breathe();
    stopIfCancelled(signal);
  };
  // The click's own redraw goes first, apart from the first slice of reading.
  await pause();
  const share = (part: number) => progress(`Preparando la página (${Math.round(part * 100)} %)…`);
  const { drawing, taken } = whole
    ? { drawing: await readPageDrawing(whole, { pause, onProgress: share }), taken: undefined }
    : await readPieces(element as PagePieces, format, pause, share);
  stopIfCancelled(signal);
  const pictures = await loadPictures(drawing, taken);
  stopIfCancelled(signal);
  // `shown` picks the steps that are always shown, however soon after the one before.
  const run = (
    messages: (step: number, steps: number) => string,
    shown: (step: number, steps: number) => boolean,
  ): WorkerRun => ({
    onStep: (step, steps) => progress(messages(step, steps), shown(step, steps)),
    pause,
    signal,
    cancelled,
  });
  if (format === 'jpg' || format === 'png')
    return paintPicture(
      drawing,
      pictures,
      format,
      progress,
      run(pictureStepMessage, (step, steps) => step === steps),
    );
  const bytes = await writePdfFile(
    drawing,
    pictures,
    orientation,
    run(pdfStepMessage, (step, steps) => step === steps / 2 || step === steps),
  );
  progress('Guardando…', true);
  return bytes;
}

/**
 * Reads a long page piece by piece, each laid out on its own and dropped once read, so that no
 * step holds the page for long. A picture found too long to be drawn stops being read, but the
 * pieces are still laid out to learn the page's height, which the refusal states.
 */
async function readPieces(
  pieces: PagePieces,
  format: CaptureFormat,
  pause: () => Promise<void>,
  share: (part: number) => void,
): Promise<{ drawing: PageDrawing; taken: Promise<CanvasImageSource | null>[] }> {
  const reader = pageReader({ pause });
  const taken: Promise<CanvasImageSource | null>[] = [];
  let tooLong = false;
  for (let index = 0; ; index++) {
    const page = await pieces.draw(index);
    if (!page) throw notDrawn();
    // Drawing the piece and laying it out go in separate turns: together they could hold the page.
    await pause();
    const from = page.querySelector('[data-piece-start]');
    const until = page.querySelector('[data-piece-next]');
    await reader.read(page, { from, until, measureOnly: tooLong });
    // A piece's pictures are taken before the piece is dropped.
    for (let i = taken.length; i < reader.sources.length; i++) taken.push(takePicture(reader.sources[i]));
    const count = Number(page.querySelector('[data-pieces]')?.getAttribute('data-pieces')) || 1;
    share(Math.min(1, (index + 1) / count));
    if (!until) break;
    if (format !== 'pdf')
      tooLong = singleCanvasScale(page.offsetWidth, reader.reached(), CAPTURE_SCALE) < MIN_PICTURE_SCALE;
  }
  const drawing = reader.finish();
  if (format !== 'pdf') pictureScale(drawing.width, drawing.height, format);
  return { drawing, taken };
}

/**
 * One picture: a page too long for a canvas at twice its size is drawn as large as fits, as long
 * as its text stays readable; a longer one is refused before any work is done.
 */
function pictureScale(width: number, height: number, format: 'jpg' | 'png'): number {
  const scale = singleCanvasScale(width, height, CAPTURE_SCALE);
  if (scale >= MIN_PICTURE_SCALE) return scale;
  const pages = Math.ceil(height / ((width * 11) / 8.5));
  throw new Error(
    `El informe es demasiado largo para una sola imagen ${format.toUpperCase()} legible ` +
      `(unas ${pages} páginas carta). Expórtelo en PDF o filtre menos filas.`,
  );
}

async function paintPicture(
  drawing: PageDrawing,
  pictures: (CanvasImageSource | null)[],
  format: 'jpg' | 'png',
  progress: Progress,
  run: WorkerRun,
): Promise<Blob | string> {
  const scale = pictureScale(drawing.width, drawing.height, format);
  const width = Math.floor(drawing.width * scale);
  const height = Math.floor(drawing.height * scale);
  const type = format === 'jpg' ? 'image/jpeg' : 'image/png';
  progress('Dibujando la imagen…', true);
  const bitmaps = await Promise.all(
    pictures.map((p) => (p && typeof createImageBitmap === 'function' ? createImageBitmap(p) : null)),
  );
  const extra: PictureExtra = { scale, width, height, type, quality: 0.92, pictures: bitmaps };
  const transfer = bitmaps.filter((b): b is ImageBitmap => b !== null);
  const painted = await runDrawingWorker<PictureExtra, Blob>(
    () => new Worker(new URL('./pictureWriter.worker.ts', import.meta.url), { type: 'module' }),
    plain(drawing),
    extra,
    transfer,
    run,
  );
  if (painted) return painted;
  // Where no worker can paint, the page's own thread does, a slice at a time.
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('No se pudo generar la imagen');
  await paintDrawing(context, drawing, scale, pictures, { pause: run.pause });
  progress('Guardando…', true);
  await run.pause();
  const blob = await encodeCanvas(canvas, type, 0.92);
  // Frees the picture's pixels at once rather than whenever the collector runs.
  canvas.width = 0;
  canvas.height = 0;
  return blob;
}

const plain = ({ width, height, fills, frames, edges, texts, pictures }: PageDrawing): PlainDrawing => ({
  width,
  height,
  fills,
  frames,
  edges,
  texts,
  pictures,
});

/** The PDF's bytes: pictures encoded, text its fonts lack drawn as pictures, written in a worker. */
async function writePdfFile(
  drawing: PageDrawing,
  pictures: (CanvasImageSource | null)[],
  orientation: Orientation,
  run: WorkerRun,
): Promise<Uint8Array> {
  const images: (PdfImage | null)[] = (await pictureBytes(drawing, pictures)).map((bytes) =>
    bytes ? { bytes, format: 'JPEG' } : null,
  );
  const texts: TextRun[] = [];
  const extra: Picture[] = [];
  for (const text of drawing.texts) {
    if (PDF_FONT_TEXT.test(text.text)) {
      texts.push(text);
      continue;
    }
    const bytes = await textPicture(text);
    if (!bytes) continue;
    const w = Math.min(text.right, text.clipRight ?? text.right) - text.left;
    extra.push({ x: text.left, y: text.top, w, h: text.bottom - text.top, source: images.length });
    images.push({ bytes, format: 'PNG' });
  }
  const pdfDrawing: PlainDrawing = {
    ...plain(drawing),
    texts,
    pictures: [...drawing.pictures, ...extra].sort((a, b) => a.y - b.y),
  };
  const written = await runDrawingWorker<PdfExtra, Uint8Array>(
    () => new Worker(new URL('./pdfWriter.worker.ts', import.meta.url), { type: 'module' }),
    pdfDrawing,
    { images, orientation },
    [],
    run,
  );
  if (written) return written;
  // Where no worker can start, the page's own thread writes, pausing between pages.
  if (run.signal?.aborted) throw run.cancelled();
  const [{ jsPDF }, { writePdf }] = await Promise.all([import('jspdf'), import('./pdfDrawing')]);
  return writePdf(jsPDF, { drawing: { ...pdfDrawing, images }, orientation }, run.onStep, run.pause);
}

/** Steps 1 to n draw the PDF's n pages, steps n + 1 to 2n write them out. */
function pdfStepMessage(step: number, steps: number) {
  const pages = steps / 2;
  if (step > pages) return `Guardando página ${step - pages} de ${pages}…`;
  return pages > 1 ? `Generando página ${step} de ${pages}…` : 'Generando la página…';
}

function pictureStepMessage(step: number, steps: number) {
  return step < steps ? `Dibujando la imagen (${step} %)…` : 'Guardando la imagen…';
}
