// @vitest-environment node
import { jsPDF } from 'jspdf';
import { describe, expect, it } from 'vitest';
import type { TextRun } from './pageDrawing';
import { pdfPageCuts, writePdf, type PdfDrawing } from './pdfDrawing';
import { PDF_FONT_TEXT } from './pdfFontText';

// Every text the writer sets, with where it set it. jsPDF gives each document its own methods, so
// the recording wraps the instance's.
const written: { text: string; x: number; y: number }[] = [];
class RecordingPdf extends jsPDF {
  constructor(options: {
    orientation: 'portrait' | 'landscape';
    unit: 'mm';
    format: 'letter';
    compress: boolean;
  }) {
    super(options);
    const text = this.text.bind(this);
    this.text = ((...a: Parameters<jsPDF['text']>) => {
      written.push({ text: String(a[0]), x: Number(a[1]), y: Number(a[2]) });
      return text(...a);
    }) as jsPDF['text'];
  }
}

const run = (text: string, over: Partial<TextRun> = {}): TextRun => ({
  left: 10,
  right: 60,
  baseline: 20,
  top: 12,
  bottom: 23,
  text,
  size: 9,
  bold: false,
  italic: false,
  color: [55, 65, 81],
  spacing: 0,
  align: 'left',
  ellipsis: false,
  font: '400 9px Arial',
  ...over,
});

// A portrait page at its own width: 816 px, so a letter page is 1056 px high.
const drawing = (height: number, texts: TextRun[]): PdfDrawing => ({
  width: 816,
  height,
  fills: [{ x: 0, y: 0, w: 816, h: height, color: [255, 255, 255], radius: 0 }],
  frames: [],
  edges: [],
  texts,
  pictures: [],
  images: [],
});

async function write(d: PdfDrawing) {
  written.length = 0;
  const pages: number[] = [];
  const bytes = await writePdf(RecordingPdf, { drawing: d, orientation: 'portrait' }, (p) => pages.push(p));
  return { bytes, pages, texts: [...written] };
}

const pageCount = (bytes: Uint8Array) =>
  (
    Buffer.from(bytes)
      .toString('latin1')
      .match(/\/Type \/Page\b/g) ?? []
  ).length;

describe('PDF of a page drawing', () => {
  it('cuts pages where a picture of the page would be cut, a page 2.4 high making three', async () => {
    const { bytes, pages } = await write(drawing(1056 * 2.4, [run('uno')]));
    // Three pages drawn, then three written out.
    expect(pages).toEqual([1, 2, 3, 4, 5, 6]);
    expect(pageCount(bytes)).toBe(3);
    expect(pdfPageCuts({ width: 816, height: 1056 }, 'portrait')).toHaveLength(1);
    expect(pdfPageCuts({ width: 1056, height: 816 * 1.5 }, 'landscape')).toHaveLength(2);
  });

  it('sets each run on the pages it reaches, moved up by the page above it', async () => {
    const across = run('partida', { top: 1050, bottom: 1062, baseline: 1059 });
    const { texts } = await write(
      drawing(2000, [run('arriba'), across, run('abajo', { top: 1500, bottom: 1511, baseline: 1508 })]),
    );
    const mm = 215.9 / 816;
    expect(texts.map((t) => t.text)).toEqual(['arriba', 'partida', 'partida', 'abajo']);
    expect(texts[1].y).toBeCloseTo(1059 * mm, 3);
    expect(texts[2].y).toBeCloseTo((1059 - 1056) * mm, 3);
    expect(texts[3].y).toBeCloseTo((1508 - 1056) * mm, 3);
  });

  it('keeps a right-aligned run on its right edge', async () => {
    const { texts } = await write(drawing(500, [run('1234.5', { align: 'right', left: 700, right: 790 })]));
    const width = new jsPDF({ unit: 'mm', format: 'letter' }).setFontSize(6.75).getTextWidth('1234.5');
    expect(texts[0].x + width).toBeCloseTo(790 * (215.9 / 816), 3);
  });

  it.each([
    ['a clipped run with an ellipsis is cut to the longest start that fits, then the ellipsis', true, '…'],
    ['a clipped run without one is cut to the longest start that fits', false, ''],
  ])('%s', async (_, ellipsis, tail) => {
    const full = 'Vaca lechera de doble propósito';
    const { texts } = await write(drawing(500, [run(full, { right: 200, clipRight: 60, ellipsis })]));
    const measure = new jsPDF({ unit: 'mm', format: 'letter' }).setFontSize(6.75);
    const room = 50 * (215.9 / 816);
    const kept = texts[0].text.slice(0, texts[0].text.length - tail.length);
    expect(texts[0].text).toBe(kept + tail);
    expect(full.startsWith(kept)).toBe(true);
    expect(measure.getTextWidth(texts[0].text)).toBeLessThanOrEqual(room);
    expect(measure.getTextWidth(full.slice(0, kept.length + 1) + tail)).toBeGreaterThan(room);
  });

  it('leaves a clipped run whole when the PDF font fits it in the box', async () => {
    const { texts } = await write(drawing(500, [run('Sur', { right: 70, clipRight: 60, ellipsis: true })]));
    expect(texts[0].text).toBe('Sur');
  });
});

describe('text the PDF fonts can set', () => {
  it.each([
    ['Código · Subtotal — “Ñandú” …', true],
    ['TOTAL GENERAL 1.234,50 € •', true],
    ['≥ 3 partos', false],
    ['Vaca 🐄', false],
    ['Ω', false],
  ])('%s: %s', (text, fits) => {
    expect(PDF_FONT_TEXT.test(text)).toBe(fits);
  });
});
