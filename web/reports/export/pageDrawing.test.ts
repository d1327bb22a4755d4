import { describe, expect, it } from 'vitest';
import { parseColor } from './pageDrawing';

describe('colours of the page', () => {
  it.each([
    ['rgb(17, 24, 39)', [17, 24, 39]],
    ['rgba(255, 255, 255, 1)', [255, 255, 255]],
    // Half-transparent black over the white page is mid grey.
    ['rgba(0, 0, 0, 0.5)', [128, 128, 128]],
    ['rgb(0 0 0 / 50%)', [128, 128, 128]],
    ['rgba(0, 0, 0, 0)', null],
    ['transparent', null],
  ])('%s', (css, rgb) => {
    expect(parseColor(css)).toEqual(rgb);
  });
});
