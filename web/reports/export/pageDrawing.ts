// Reads the printable page, as the browser has already laid it out, into a flat list of what it
// paints: filled boxes, borders, text runs and pictures, in page pixels. PDF and picture files are
// drawn from that list, so a long report costs one walk over the page instead of one full copy of
// the page per band, and the PDF keeps its text as text.

/** Red, green and blue, 0-255, over white. */
export type Rgb = [number, number, number];

export interface Fill {
  x: number;
  y: number;
  w: number;
  h: number;
  color: Rgb;
  radius: number;
}

/** A border of equal sides, drawn as a line along the inside of its box. */
export interface Frame extends Fill {
  width: number;
}

export interface TextRun {
  /** Left edge, right edge and baseline of the run as the browser placed it. */
  left: number;
  right: number;
  baseline: number;
  top: number;
  bottom: number;
  text: string;
  /** Font size in page pixels. */
  size: number;
  bold: boolean;
  italic: boolean;
  color: Rgb;
  /** Extra space after each character, in page pixels. */
  spacing: number;
  /** Which edge the run keeps when a font draws it a little wider or narrower. */
  align: 'left' | 'right' | 'center';
  /** Right edge of the box that clips the run, when the browser had to clip it. */
  clipRight?: number;
  ellipsis: boolean;
  /** The browser's font, for drawing the run as a picture when a PDF font lacks a character. */
  font: string;
}

export interface Picture {
  x: number;
  y: number;
  w: number;
  h: number;
  /** Index into `PageDrawing.sources`. */
  source: number;
}

export interface PageDrawing {
  width: number;
  height: number;
  /** Painted in this order: all fills, then all borders, then text and pictures. */
  fills: Fill[];
  frames: Frame[];
  edges: Fill[];
  texts: TextRun[];
  pictures: Picture[];
  /** The elements the pictures come from (images, inline drawings, canvases). */
  sources: Element[];
}

export interface ReadOptions {
  /** Called now and then with the share of the page read so far, 0-1. */
  onProgress?: (share: number) => void;
  /** Gives the browser a turn; called between slices of work. */
  pause?: () => Promise<void>;
  /** Longest slice of work between pauses, in milliseconds. */
  sliceMs?: number;
}

export function parseColor(css: string): Rgb | null {
  const m = /rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)(?:[\s,/]+([\d.]+%?))?\s*\)/.exec(css);
  if (!m) return null;
  let alpha = m[4] === undefined ? 1 : parseFloat(m[4]);
  if (m[4]?.endsWith('%')) alpha /= 100;
  if (alpha <= 0) return null;
  // Translucent colours are laid over the white page.
  const over = (v: string) => Math.round(parseFloat(v) * alpha + 255 * (1 - alpha));
  return [over(m[1]), over(m[2]), over(m[3])];
}

const px = (v: string) => parseFloat(v) || 0;

function transformText(text: string, transform: string): string {
  if (transform === 'uppercase') return text.toLocaleUpperCase('es');
  if (transform === 'lowercase') return text.toLocaleLowerCase('es');
  if (transform === 'capitalize')
    return text.replace(/(^|\s)(\S)/g, (_, s, c) => s + c.toLocaleUpperCase('es'));
  return text;
}

const PICTURE_TAGS = new Set(['IMG', 'svg', 'CANVAS']);
const SKIPPED_TAGS = new Set(['SCRIPT', 'STYLE', 'TEMPLATE', 'NOSCRIPT']);

interface Metrics {
  ascent: number;
  descent: number;
}

interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

type BoxPaint = Pick<PageDrawing, 'fills' | 'frames' | 'edges'>;

/** Adds what a box of this style paints (its background and borders) to `into`, and gives it back. */
function paintBoxAt(b: Box, style: CSSStyleDeclaration, into: BoxPaint): BoxPaint {
  const radius = px(style.borderTopLeftRadius);
  const fill = parseColor(style.backgroundColor);
  if (fill) into.fills.push({ ...b, color: fill, radius });
  const widths = [
    style.borderTopWidth,
    style.borderRightWidth,
    style.borderBottomWidth,
    style.borderLeftWidth,
  ].map(px);
  if (widths.every((w) => w === 0)) return into;
  const styles = [
    style.borderTopStyle,
    style.borderRightStyle,
    style.borderBottomStyle,
    style.borderLeftStyle,
  ];
  const colors = [
    style.borderTopColor,
    style.borderRightColor,
    style.borderBottomColor,
    style.borderLeftColor,
  ];
  const sides = widths.map((w, i) =>
    w > 0 && styles[i] !== 'none' && styles[i] !== 'hidden' ? parseColor(colors[i]) : null,
  );
  // Collapsed table borders sit astride the line between two cells, so neighbours share one.
  const collapsed = style.borderCollapse === 'collapse' && style.display.startsWith('table-');
  const uniform =
    !collapsed &&
    sides.every((c) => c) &&
    widths.every((w) => w === widths[0]) &&
    colors.every((c) => c === colors[0]);
  if (uniform) {
    into.frames.push({ ...b, color: sides[0]!, radius, width: widths[0] });
    return into;
  }
  const [t, rt, bt, l] = widths;
  const shift = collapsed ? 0.5 : 0;
  if (sides[0]) into.edges.push({ x: b.x, y: b.y - t * shift, w: b.w, h: t, color: sides[0], radius: 0 });
  if (sides[2])
    into.edges.push({ x: b.x, y: b.y + b.h - bt * (1 - shift), w: b.w, h: bt, color: sides[2], radius: 0 });
  if (sides[3]) into.edges.push({ x: b.x - l * shift, y: b.y, w: l, h: b.h, color: sides[3], radius: 0 });
  if (sides[1])
    into.edges.push({ x: b.x + b.w - rt * (1 - shift), y: b.y, w: rt, h: b.h, color: sides[1], radius: 0 });
  return into;
}

/** The page's height from what it holds, before any least height it is given, in page pixels. */
function naturalHeight(page: HTMLElement, zoom: number): number {
  const box = page.getBoundingClientRect();
  const last = page.lastElementChild;
  if (!last) return box.height / zoom;
  const style = getComputedStyle(page);
  return (
    (last.getBoundingClientRect().bottom - box.top) / zoom +
    px(getComputedStyle(last).marginBottom) +
    px(style.paddingBottom) +
    px(style.borderBottomWidth)
  );
}

/** Reads the laid-out page; the page must stay as it is until the promise settles. */
export async function readPageDrawing(page: HTMLElement, options: ReadOptions = {}): Promise<PageDrawing> {
  const reader = pageReader(options);
  await reader.read(page);
  return reader.finish();
}

/**
 * Where a piece of a long page begins and ends. A page too long to lay out at once is drawn a
 * piece at a time, each piece the whole page with only some of its rows, and read piece by piece
 * into one drawing: every piece but the first starts at `from` (what comes before it was read from
 * an earlier piece) and every piece but the last stops before `until`, where the next one starts.
 * Each piece must also draw, just before `from` and at `until`, the rows that stand there on the
 * whole page, so that the rows read lie as they would there.
 */
export interface PieceBounds {
  from?: Element | null;
  until?: Element | null;
  /** Only follows where the rows are, reading nothing: for a page found too long to draw. */
  measureOnly?: boolean;
}

export interface PageReader {
  /** Reads one piece; the piece must stay as it is until the promise settles. */
  read: (page: HTMLElement, bounds?: PieceBounds) => Promise<void>;
  /** How far down the whole page the pieces read so far reach, in page pixels. */
  reached: () => number;
  /** The elements the pictures read so far come from. */
  sources: Element[];
  /** The drawing of every piece read, in the order the whole page would paint it. */
  finish: () => PageDrawing;
}

/** Reads a page, whole or in pieces, into one drawing. */
export function pageReader(options: ReadOptions = {}): PageReader {
  const { onProgress, pause, sliceMs = 25 } = options;
  const drawing: PageDrawing = {
    width: 0,
    height: 0,
    fills: [],
    frames: [],
    edges: [],
    texts: [],
    pictures: [],
    sources: [],
  };
  const range = document.createRange();
  const measure = document.createElement('canvas').getContext('2d');
  const metrics = new Map<string, Metrics>();
  const fontMetrics = (font: string, size: number): Metrics => {
    let m = metrics.get(font);
    if (!m) {
      if (measure) measure.font = font;
      const t = measure?.measureText('Hg');
      m = {
        ascent: t?.fontBoundingBoxAscent ?? size * 0.9,
        descent: t?.fontBoundingBoxDescent ?? size * 0.22,
      };
      metrics.set(font, m);
    }
    return m;
  };
  // Where, on the whole page, the next piece's `from` stands; and how far the rows reach.
  let nextTop = 0;
  let reachedTop = 0;
  // The boxes that hold the rows (the page, the table) reach past the first piece: what they paint
  // is stretched, once the last piece shows where they end, to their height on the whole page.
  const holders: { box: Box; style: CSSStyleDeclaration; painted: BoxPaint; bottom?: number }[] = [];
  let lastEndsWithSpace = false;

  const read = async (page: HTMLElement, bounds: PieceBounds = {}) => {
    const { from, until, measureOnly = false } = bounds;
    const pageBox = page.getBoundingClientRect();
    // The preview may be drawn scaled down; the list is in the page's own pixels.
    const zoom = page.offsetWidth > 0 && pageBox.width > 0 ? pageBox.width / page.offsetWidth : 1;
    const ox = pageBox.left;
    const oy = pageBox.top;
    // This piece's rows lie this much higher than on the whole page.
    const shift = from ? nextTop - (from.getBoundingClientRect().top - oy) / zoom : 0;
    if (until) nextTop = reachedTop = (until.getBoundingClientRect().top - oy) / zoom + shift;
    if (!from) drawing.width = page.offsetWidth;
    if (!until) {
      if (!from) drawing.height = page.offsetHeight;
      else {
        // The page ends where the last piece ends it, and is no shorter than its least height.
        const pageHeight = Math.max(naturalHeight(page, zoom) + shift, px(getComputedStyle(page).minHeight));
        drawing.height = Math.round(pageHeight);
        reachedTop = drawing.height;
        const chain: Element[] = [];
        for (let el = from.parentElement; el && page.contains(el); el = el.parentElement) chain.unshift(el);
        chain.forEach((el, i) => {
          if (holders[i])
            holders[i].bottom =
              el === page ? pageHeight : (el.getBoundingClientRect().bottom - oy) / zoom + shift;
        });
      }
    }
    if (measureOnly) return;
    // How far down the page the walk has come, for the share read so far.
    let walked = 0;
    const box = (r: DOMRect) => ({
      x: (r.left - ox) / zoom,
      y: (r.top - oy) / zoom + shift,
      w: r.width / zoom,
      h: r.height / zoom,
    });

    const paintBox = (el: Element, style: CSSStyleDeclaration) => {
      const r = el.getBoundingClientRect();
      if (r.width === 0 && r.height === 0) return;
      const b = box(r);
      walked = Math.max(walked, b.y);
      if (!until || !el.contains(until)) {
        paintBoxAt(b, style, drawing);
        return;
      }
      const painted = paintBoxAt(b, style, { fills: [], frames: [], edges: [] });
      drawing.fills.push(...painted.fills);
      drawing.frames.push(...painted.frames);
      drawing.edges.push(...painted.edges);
      holders.push({ box: b, style, painted });
    };

    // The box whose right edge clips a run: the nearest ancestor that hides its overflow.
    const clipOf = (el: Element, style: CSSStyleDeclaration) => {
      if (style.overflowX !== 'hidden' && style.overflowX !== 'clip') return undefined;
      const r = el.getBoundingClientRect();
      const right = (r.right - ox) / zoom - px(style.paddingRight) - px(style.borderRightWidth);
      return { right, ellipsis: style.textOverflow === 'ellipsis' };
    };

    const paintText = (node: Text, el: Element, style: CSSStyleDeclaration) => {
      const data = node.data;
      if (!data.trim() && !/pre/.test(style.whiteSpace)) return;
      range.selectNodeContents(node);
      const rects = Array.from(range.getClientRects()).filter((r) => r.width > 0 || r.height > 0);
      if (rects.length === 0) return;
      const color = parseColor(style.color) ?? [17, 24, 39];
      const size = px(style.fontSize);
      const weight = parseInt(style.fontWeight, 10) || 400;
      const font = `${style.fontStyle} ${weight} ${style.fontSize} ${style.fontFamily}`;
      const { ascent, descent } = fontMetrics(font, size);
      const spacing = style.letterSpacing === 'normal' ? 0 : px(style.letterSpacing);
      const textAlign = style.textAlign;
      const align =
        textAlign === 'right' || textAlign === 'end' ? 'right' : textAlign === 'center' ? 'center' : 'left';
      const clip = clipOf(el, style);
      const keepSpaces = /pre/.test(style.whiteSpace);
      const lines = splitLines(node, rects, range);
      for (const line of lines) {
        let text = keepSpaces ? line.text : line.text.replace(/\s+/g, ' ').trim();
        if (!text) continue;
        text = transformText(text, style.textTransform);
        const b = box(line.rect);
        const baseline = b.y + (b.h - (ascent + descent) / zoom) / 2 + ascent / zoom;
        const run: TextRun = {
          left: b.x,
          right: b.x + b.w,
          baseline,
          top: b.y,
          bottom: b.y + b.h,
          text,
          size,
          bold: weight >= 600,
          italic: style.fontStyle === 'italic' || style.fontStyle.startsWith('oblique'),
          color,
          spacing,
          align: lines.length > 1 && align !== 'center' ? 'left' : align,
          ellipsis: false,
          font,
        };
        // Only a run that reaches past its box was clipped (or cut short) by the browser.
        if (clip && run.right > clip.right + 0.5) {
          run.clipRight = clip.right;
          run.ellipsis = clip.ellipsis;
          run.align = 'left';
        }
        // Neighbouring runs of one style on one line (a label and its colon, a word and a date)
        // become one, so a font a little narrower than the browser's leaves no gap between them.
        const last = drawing.texts[drawing.texts.length - 1];
        const gap = run.left - (last?.right ?? 0);
        if (
          last &&
          lines.length === 1 &&
          last.clipRight === undefined &&
          run.clipRight === undefined &&
          last.font === run.font &&
          last.spacing === run.spacing &&
          last.color.join() === run.color.join() &&
          Math.abs(last.baseline - run.baseline) < 0.5 &&
          gap > -0.5 &&
          gap < 1
        ) {
          const space = lastEndsWithSpace || /^\s/.test(line.text) ? ' ' : '';
          last.text = (last.text + space + text).replace(/\s+/g, ' ');
          last.right = run.right;
          last.align = last.align === run.align ? last.align : 'left';
        } else drawing.texts.push(run);
        lastEndsWithSpace = /\s$/.test(line.text);
      }
    };

    // Until the walk meets `from`, it only goes down through the boxes that hold it.
    let started = !from;
    let sliceStart = performance.now();
    const stack: Node[] = [page];
    while (stack.length > 0) {
      const node = stack.pop()!;
      if (node === until) break;
      if (!started) {
        if (node === from) started = true;
        else if (node.contains(from!)) {
          for (let child = node.lastChild; child; child = child.previousSibling) stack.push(child);
          continue;
        } else continue;
      }
      if (node.nodeType === Node.TEXT_NODE) {
        const parent = node.parentElement;
        if (parent) paintText(node as Text, parent, getComputedStyle(parent));
        continue;
      }
      if (node.nodeType !== Node.ELEMENT_NODE) continue;
      const el = node as Element;
      if (SKIPPED_TAGS.has(el.tagName)) continue;
      const style = getComputedStyle(el);
      if (style.display === 'none' || style.visibility === 'hidden') continue;
      paintBox(el, style);
      if (PICTURE_TAGS.has(el.tagName)) {
        const r = el.getBoundingClientRect();
        if (r.width > 0 && r.height > 0) {
          drawing.pictures.push({ ...box(r), source: drawing.sources.length });
          drawing.sources.push(el);
        }
        continue;
      }
      for (let child = el.lastChild; child; child = child.previousSibling) stack.push(child);
      if (pause && performance.now() - sliceStart > sliceMs) {
        onProgress?.(drawing.height > 0 ? Math.min(1, walked / drawing.height) : 0);
        await pause();
        sliceStart = performance.now();
      }
    }
  };

  const finish = () => {
    for (const { box, style, painted, bottom } of holders) {
      if (bottom === undefined) continue;
      const whole = paintBoxAt({ ...box, h: bottom - box.y }, style, { fills: [], frames: [], edges: [] });
      for (const list of ['fills', 'frames', 'edges'] as const)
        painted[list].forEach((item, i) => Object.assign(item, whole[list][i]));
    }
    onProgress?.(1);
    for (const list of [drawing.fills, drawing.frames, drawing.edges, drawing.texts, drawing.pictures])
      list.sort((a, b) => topOf(a) - topOf(b));
    return drawing;
  };

  return { read, reached: () => reachedTop, sources: drawing.sources, finish };
}

export const topOf = (item: Fill | TextRun | Picture) => ('baseline' in item ? item.top : item.y);
export const bottomOf = (item: Fill | TextRun | Picture) =>
  'baseline' in item ? item.bottom : item.y + item.h;

interface Line {
  text: string;
  rect: DOMRect;
}

/**
 * The lines a text node was broken into, each with its text and box. A node on one line (the
 * common case) costs nothing more; a wrapped one is cut where each line's first character sits.
 */
function splitLines(node: Text, rects: DOMRect[], range: Range): Line[] {
  const tops: DOMRect[] = [];
  for (const r of rects) {
    const same = tops.find((t) => Math.abs(t.top - r.top) < 1);
    if (!same) tops.push(r);
    else if (r.right > same.right || r.left < same.left) {
      const left = Math.min(same.left, r.left);
      const right = Math.max(same.right, r.right);
      tops[tops.indexOf(same)] = new DOMRect(left, same.top, right - left, same.height);
    }
  }
  if (tops.length === 1) return [{ text: node.data, rect: tops[0] }];
  tops.sort((a, b) => a.top - b.top);
  const length = node.data.length;
  const topAt = (offset: number): number | null => {
    range.setStart(node, offset);
    range.setEnd(node, offset + 1);
    const r = range.getClientRects()[0];
    return r && (r.width > 0 || r.height > 0) ? r.top : null;
  };
  // The first offset whose character sits on or below `top`; a character without a box (a
  // collapsed space) goes with the next one that has a box.
  const firstOnOrBelow = (from: number, top: number) => {
    const onOrBelow = (offset: number) => {
      for (let o = offset; o < length; o++) {
        const t = topAt(o);
        if (t !== null) return t >= top - 1;
      }
      return true;
    };
    let lo = from;
    let hi = length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (onOrBelow(mid)) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };
  const starts = [0];
  for (let i = 1; i < tops.length; i++) starts.push(firstOnOrBelow(starts[i - 1], tops[i].top));
  return tops.map((rect, i) => ({ text: node.data.slice(starts[i], starts[i + 1] ?? length), rect }));
}
