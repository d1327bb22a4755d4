/** WCAG's contrast floors: body text, and large text or secondary (muted) text. */
export const TEXT_FLOOR = 4.5;
export const LARGE_TEXT_FLOOR = 3;

type RGB = [number, number, number];

const parseHex = (hex: string): RGB => {
  const h = hex.replace('#', '');
  const full = h.length === 3 ? [...h].map((c) => c + c).join('') : h;
  return [0, 2, 4].map((i) => parseInt(full.slice(i, i + 2), 16)) as RGB;
};
const toHex = (rgb: RGB) =>
  '#' +
  rgb
    .map((v) =>
      Math.round(Math.min(255, Math.max(0, v)))
        .toString(16)
        .padStart(2, '0'),
    )
    .join('');

const linear = (v: number) => {
  const c = v / 255;
  return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
};
const luminance = ([r, g, b]: RGB) => 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);

/** The contrast ratio of two opaque colours written as #rgb or #rrggbb (1 to 21). */
export function contrastRatio(a: string, b: string): number {
  const [hi, lo] = [luminance(parseHex(a)), luminance(parseHex(b))].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

function toHsl([r, g, b]: RGB): RGB {
  const [R, G, B] = [r / 255, g / 255, b / 255];
  const max = Math.max(R, G, B);
  const min = Math.min(R, G, B);
  const l = (max + min) / 2;
  if (max === min) return [0, 0, l];
  const d = max - min;
  const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
  const h = max === R ? (G - B) / d + (G < B ? 6 : 0) : max === G ? (B - R) / d + 2 : (R - G) / d + 4;
  return [h / 6, s, l];
}

function fromHsl([h, s, l]: RGB): RGB {
  if (s === 0) return [l * 255, l * 255, l * 255];
  const q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const p = 2 * l - q;
  const hue = (t: number) => {
    const u = t < 0 ? t + 1 : t > 1 ? t - 1 : t;
    if (u < 1 / 6) return p + (q - p) * 6 * u;
    if (u < 1 / 2) return q;
    if (u < 2 / 3) return p + (q - p) * (2 / 3 - u) * 6;
    return p;
  };
  return [hue(h + 1 / 3) * 255, hue(h) * 255, hue(h - 1 / 3) * 255];
}

/**
 * The nearest shade of `colour` (same hue and saturation, lighter over a dark ground, darker over
 * a light one) that reaches `floor` against `ground`; `colour` itself when it already does.
 */
export function readableShade(colour: string, ground: string, floor = TEXT_FLOOR): string {
  if (contrastRatio(colour, ground) >= floor) return colour.toLowerCase();
  const [h, s, l] = toHsl(parseHex(colour));
  const lighter = luminance(parseHex(ground)) < 0.18;
  for (let step = 1; step <= 100; step++) {
    const shade = toHex(fromHsl([h, s, Math.min(1, Math.max(0, l + (lighter ? step : -step) / 200))]));
    if (contrastRatio(shade, ground) >= floor) return shade;
  }
  return lighter ? '#ffffff' : '#000000';
}
