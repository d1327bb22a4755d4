import { describe, expect, it } from 'vitest';
import { planPdfStrips } from './pdfPages';

describe('PDF pages', () => {
  it('keeps a picture exactly one page high on one page', () => {
    // Portrait letter: 215.9 × 279.4 mm, so 1000 px wide is one page at 1294.1 px high.
    const onePage = (279.4 / 215.9) * 1000;
    expect(planPdfStrips(1000, onePage, 'portrait')).toHaveLength(1);
  });

  it('cuts a picture 2.4 pages high into three pages, the last 0.4 of a page', () => {
    const page = (279.4 / 215.9) * 1632;
    const strips = planPdfStrips(1632, page * 2.4, 'portrait');
    expect(strips).toHaveLength(3);
    expect(strips[0].heightMm).toBeCloseTo(279.4, 5);
    expect(strips[2].heightMm).toBeCloseTo(279.4 * 0.4, 3);
    expect(strips[2].sourceY).toBeCloseTo(page * 2, 5);
  });

  it('cuts landscape pages at the landscape height', () => {
    const strips = planPdfStrips(2112, 4000, 'landscape');
    expect(strips).toHaveLength(Math.ceil(4000 / ((215.9 / 279.4) * 2112)));
  });
});
