// Paints a page drawing into a canvas, for the JPG and PNG files: the browser's own fonts, at the
// file's scale, a slice at a time so the page keeps answering.
import type { Fill, Frame, PageDrawing, TextRun } from './pageDrawing';

const css = (c: [number, number, number]) => `rgb(${c[0]},${c[1]},${c[2]})`;

type Context = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

function fitted(context: Context, run: TextRun): string {
  if (run.clipRight === undefined) return run.text;
  const room = run.clipRight - run.left;
  const tail = run.ellipsis ? '…' : '';
  const fits = (t: string) => context.measureText(t).width <= room;
  if (fits(run.text)) return run.text;
  let lo = 0;
  let hi = run.text.length;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (fits(run.text.slice(0, mid).trimEnd() + tail)) lo = mid;
    else hi = mid - 1;
  }
  return run.text.slice(0, lo).trimEnd() + tail;
}

export interface PaintOptions {
  pause?: () => Promise<void>;
  sliceMs?: number;
  /** Hears, after each slice of work, the share of the drawing painted so far (0-1). */
  onShare?: (share: number) => void;
}

/** Paints the drawing at `scale` onto a white canvas of the drawing's size times the scale. */
export async function paintDrawing(
  context: Context,
  drawing: Omit<PageDrawing, 'sources'>,
  scale: number,
  pictures: (CanvasImageSource | null)[],
  { pause, sliceMs = 25, onShare }: PaintOptions = {},
): Promise<void> {
  context.setTransform(scale, 0, 0, scale, 0, 0);
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, drawing.width, drawing.height);
  // Older engines have no letter spacing on a canvas.
  const spaced = typeof (context as { letterSpacing?: unknown }).letterSpacing === 'string';
  let sliceStart = performance.now();
  const total = drawing.fills.length + drawing.edges.length + drawing.texts.length;
  let done = 0;
  const breathe = async () => {
    done++;
    if (performance.now() - sliceStart < sliceMs) return;
    onShare?.(done / total);
    if (pause) await pause();
    sliceStart = performance.now();
  };
  const box = (f: Fill) => {
    context.beginPath();
    const r = Math.min(f.radius, f.w / 2, f.h / 2);
    if (r > 0) context.roundRect(f.x, f.y, f.w, f.h, r);
    else context.rect(f.x, f.y, f.w, f.h);
  };
  for (const f of drawing.fills) {
    context.fillStyle = css(f.color);
    box(f);
    context.fill();
    await breathe();
  }
  for (const f of drawing.frames as Frame[]) {
    context.strokeStyle = css(f.color);
    context.lineWidth = f.width;
    const half = f.width / 2;
    box({
      ...f,
      x: f.x + half,
      y: f.y + half,
      w: f.w - f.width,
      h: f.h - f.width,
      radius: Math.max(0, f.radius - half),
    });
    context.stroke();
  }
  for (const f of drawing.edges) {
    context.fillStyle = css(f.color);
    context.fillRect(f.x, f.y, f.w, f.h);
    await breathe();
  }
  context.textBaseline = 'alphabetic';
  context.textAlign = 'left';
  for (const run of drawing.texts) {
    context.font = run.font;
    context.fillStyle = css(run.color);
    if (spaced) context.letterSpacing = `${run.spacing}px`;
    const text = fitted(context, run);
    if (spaced || !run.spacing) context.fillText(text, run.left, run.baseline);
    else {
      // Without the canvas's own letter spacing, the characters are set one by one.
      let x = run.left;
      for (const ch of text) {
        context.fillText(ch, x, run.baseline);
        x += context.measureText(ch).width + run.spacing;
      }
    }
    await breathe();
  }
  for (const p of drawing.pictures) {
    const picture = pictures[p.source];
    if (picture) context.drawImage(picture, p.x, p.y, p.w, p.h);
  }
}
