// Paints and encodes a report's JPG or PNG off the page's thread: a long page's canvas takes a
// while just to set up, and encoding it longer.
import { paintDrawing } from './canvasDrawing';
import { gatherDrawing } from './drawingTransfer';
import { serveDrawing } from './drawingWorker';

export interface PictureExtra {
  scale: number;
  width: number;
  height: number;
  type: string;
  quality: number;
  pictures: (ImageBitmap | null)[];
}

/** Painting is reported in steps of a hundred; the last step is the encoding. */
export const PICTURE_STEPS = 100;

serveDrawing<PictureExtra, Blob>(async (drawing, extra, onStep) => {
  if (typeof OffscreenCanvas === 'undefined') return null;
  const canvas = new OffscreenCanvas(extra.width, extra.height);
  const context = canvas.getContext('2d');
  if (!context) return null;
  await paintDrawing(context, drawing, extra.scale, extra.pictures, {
    onShare: (share) => onStep(Math.min(PICTURE_STEPS - 1, Math.floor(share * PICTURE_STEPS)), PICTURE_STEPS),
  });
  onStep(PICTURE_STEPS, PICTURE_STEPS);
  const blob = await canvas.convertToBlob({ type: extra.type, quality: extra.quality });
  return { result: blob, transfer: [] };
}, gatherDrawing);
