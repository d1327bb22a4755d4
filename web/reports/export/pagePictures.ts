// The pictures of a page drawing (the farm's logo, inline drawings, canvases), made drawable
// without tainting the file's canvas, and as JPEG bytes for the PDF.
import type { PageDrawing, TextRun } from './pageDrawing';

const loadImage = (src: string, crossOrigin: boolean) =>
  new Promise<HTMLImageElement | null>((resolve) => {
    const image = new Image();
    if (crossOrigin) image.crossOrigin = 'anonymous';
    image.onload = () => resolve(image);
    image.onerror = () => resolve(null);
    image.src = src;
  });

const sameOrigin = (src: string) => {
  try {
    const url = new URL(src, location.href);
    return url.origin === location.origin || url.protocol === 'data:' || url.protocol === 'blob:';
  } catch {
    return false;
  }
};

// A picture from another site that does not allow it would make the whole file unreadable to the
// page; it is left out instead.
function readable(source: CanvasImageSource): boolean {
  try {
    const probe = document.createElement('canvas');
    probe.width = 1;
    probe.height = 1;
    const context = probe.getContext('2d');
    context?.drawImage(source, 0, 0, 1, 1);
    context?.getImageData(0, 0, 1, 1);
    return true;
  } catch {
    return false;
  }
}

async function pictureOf(el: Element): Promise<CanvasImageSource | null> {
  if (el instanceof HTMLCanvasElement) return el;
  if (el instanceof HTMLImageElement) {
    const src = el.currentSrc || el.src;
    if (!src) return null;
    return loadImage(src, !sameOrigin(src));
  }
  if (el instanceof SVGSVGElement) {
    const box = el.getBoundingClientRect();
    const copy = el.cloneNode(true) as SVGSVGElement;
    copy.setAttribute('xmlns', 'http://www.w3.org/2000/svg');
    copy.setAttribute('width', String(el.clientWidth || box.width));
    copy.setAttribute('height', String(el.clientHeight || box.height));
    // A drawing in "currentColor" takes the colour of the text around it.
    copy.style.color = getComputedStyle(el).color;
    const url = URL.createObjectURL(
      new Blob([new XMLSerializer().serializeToString(copy)], { type: 'image/svg+xml' }),
    );
    try {
      return await loadImage(url, false);
    } finally {
      URL.revokeObjectURL(url);
    }
  }
  return null;
}

/**
 * Starts making a drawable of a picture on the page; what it needs from the page is taken at once,
 * so a piece of a page may be dropped as soon as it is read.
 */
export const takePicture = pictureOf;

/**
 * One drawable per source of the drawing, or null for a picture that cannot be drawn; `taken`
 * holds those already started with takePicture, one per source.
 */
export async function loadPictures(
  drawing: PageDrawing,
  taken?: Promise<CanvasImageSource | null>[],
): Promise<(CanvasImageSource | null)[]> {
  const pictures = await Promise.all(taken ?? drawing.sources.map(pictureOf));
  return pictures.map((p) => (p && readable(p) ? p : null));
}

function canvasOf(width: number, height: number) {
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.round(width));
  canvas.height = Math.max(1, Math.round(height));
  return canvas;
}

async function jpeg(canvas: HTMLCanvasElement): Promise<Uint8Array | null> {
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/jpeg', 0.95));
  return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
}

// Pictures go into the PDF at twice their size on the page, as the page's capture would hold them.
const PICTURE_SCALE = 2;

/** JPEG bytes of each picture at its largest size on the page, on the page's white. */
export async function pictureBytes(
  drawing: PageDrawing,
  pictures: (CanvasImageSource | null)[],
): Promise<(Uint8Array | null)[]> {
  return Promise.all(
    pictures.map(async (picture, source) => {
      if (!picture) return null;
      const boxes = drawing.pictures.filter((p) => p.source === source);
      const w = Math.max(...boxes.map((b) => b.w)) * PICTURE_SCALE;
      const h = Math.max(...boxes.map((b) => b.h)) * PICTURE_SCALE;
      const canvas = canvasOf(w, h);
      const context = canvas.getContext('2d');
      if (!context) return null;
      context.fillStyle = '#ffffff';
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.drawImage(picture, 0, 0, canvas.width, canvas.height);
      return jpeg(canvas);
    }),
  );
}

/** A run of text drawn by the browser into a see-through PNG of its box, at twice its size. */
export async function textPicture(run: TextRun): Promise<Uint8Array | null> {
  const w = Math.min(run.right, run.clipRight ?? run.right) - run.left;
  const h = run.bottom - run.top;
  const canvas = canvasOf(w * PICTURE_SCALE, h * PICTURE_SCALE);
  const context = canvas.getContext('2d');
  if (!context) return null;
  context.scale(PICTURE_SCALE, PICTURE_SCALE);
  context.font = run.font;
  context.fillStyle = `rgb(${run.color.join(',')})`;
  if (run.spacing && 'letterSpacing' in context) context.letterSpacing = `${run.spacing}px`;
  context.fillText(run.text, 0, run.baseline - run.top);
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
}
