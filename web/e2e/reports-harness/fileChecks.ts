import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

/** pdfinfo's fields of a file. */
export function pdfInfo(path: string): Record<string, string> {
  const out = execFileSync('pdfinfo', [path], { encoding: 'utf8' });
  return Object.fromEntries(
    out
      .split('\n')
      .filter((l) => l.includes(':'))
      .map((l) => [l.slice(0, l.indexOf(':')).trim(), l.slice(l.indexOf(':') + 1).trim()]),
  );
}

/** The text pdftotext reads from a file, or from one of its pages, in reading layout. */
export function pdfText(path: string, page?: number): string {
  const pages = page ? ['-f', String(page), '-l', String(page)] : [];
  return execFileSync('pdftotext', ['-layout', ...pages, path, '-'], { encoding: 'utf8' });
}

/** The page number of each image pdfimages lists. */
export function pdfImagePages(path: string): number[] {
  const out = execFileSync('pdfimages', ['-list', path], { encoding: 'utf8' });
  return out
    .split('\n')
    .slice(2)
    .filter((l) => l.trim())
    .map((l) => Number(l.trim().split(/\s+/)[0]));
}

/** Width and height in pixels of each image pdfimages lists, in page order. */
export function pdfImageSizes(path: string): [number, number][] {
  const out = execFileSync('pdfimages', ['-list', path], { encoding: 'utf8' });
  return out
    .split('\n')
    .slice(2)
    .filter((l) => l.trim())
    .map((l) => {
      const [, , , width, height] = l.trim().split(/\s+/);
      return [Number(width), Number(height)];
    });
}

/** Width, height and the luminance quantisation table of a baseline JPEG. */
export function jpegFacts(path: string): { width: number; height: number; lumaTable: number[] } {
  const b = readFileSync(path);
  let width = 0;
  let height = 0;
  let lumaTable: number[] = [];
  let i = 2;
  while (i < b.length) {
    const marker = b[i + 1];
    const length = b.readUInt16BE(i + 2);
    if (marker === 0xdb && lumaTable.length === 0) lumaTable = [...b.subarray(i + 5, i + 5 + 64)];
    if (marker === 0xc0 || marker === 0xc2) {
      height = b.readUInt16BE(i + 5);
      width = b.readUInt16BE(i + 7);
      break;
    }
    i += 2 + length;
  }
  return { width, height, lumaTable };
}

const STANDARD_LUMA = [
  16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22,
  29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103,
  121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
];

/** The standard luminance table an encoder writes for a quality (1-100), sorted. */
export function expectedLumaTable(quality: number): number[] {
  const scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  return STANDARD_LUMA.map((v) => Math.min(255, Math.max(1, Math.floor((v * scale + 50) / 100)))).sort(
    (a, b) => a - b,
  );
}
