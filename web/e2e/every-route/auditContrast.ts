import type { Page } from 'playwright-core';

/**
 * Text of the top layer (the newest dialog, else the layout) under its WCAG AA contrast floor,
 * from the colours the browser rendered: 4.5:1, 3:1 for large text (24 px, or 18.66 px bold) and
 * for the theme's muted text. The text's colour and each background under it are blended with
 * their opacities down to the first opaque one; over a gradient the worst of its colours counts.
 * Disabled controls are exempt, as WCAG exempts them, and so is a report's printable page. Each
 * colour pair is reported once, with the first text that shows it and how many more do.
 */
export async function auditContrast(page: Page): Promise<string[]> {
  // A row still fading in reads as faint: what falls short counts once two looks in a row agree.
  let last = await page.evaluate(audit);
  if (last.length === 0) return last;
  for (let look = 0; look < 30; look++) {
    await page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    );
    const next = await page.evaluate(audit);
    if (next.join('\n') === last.join('\n')) return next;
    last = next;
  }
  return last;
}

function audit(): string[] {
  type RGBA = [number, number, number, number];
  const parse = (text: string): RGBA[] =>
    [...text.matchAll(/rgba?\(([^)]+)\)/g)].map((m) => {
      const [r, g, b, a] = m[1]
        .split(/[\s,/]+/)
        .filter(Boolean)
        .map(Number);
      return [r, g, b, a === undefined || Number.isNaN(a) ? 1 : a];
    });
  const over = (top: RGBA, under: RGBA): RGBA => {
    const a = top[3];
    return [0, 1, 2].map((i) => top[i] * a + under[i] * (1 - a)).concat(1) as RGBA;
  };
  const channel = (v: number) => {
    const c = v / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  const luminance = (c: RGBA) => 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2]);
  const ratio = (a: RGBA, b: RGBA) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  const hex = (c: RGBA) =>
    '#' +
    c
      .slice(0, 3)
      .map((v) => Math.round(v).toString(16).padStart(2, '0'))
      .join('');

  const shown = (e: Element) => {
    const r = e.getBoundingClientRect();
    const s = getComputedStyle(e);
    return r.width > 1 && r.height > 1 && s.visibility !== 'hidden' && Number(s.opacity) > 0.05;
  };
  const dialogs = [...document.querySelectorAll('[role="dialog"]')].filter(shown);
  const scope: Element =
    dialogs[dialogs.length - 1] ?? document.querySelector('[data-testid="main-layout"]') ?? document.body;
  const muted = getComputedStyle(document.body).getPropertyValue('--text-muted-rgb').trim();

  // The backgrounds under an element, nearest first, down to the first opaque one; each a list
  // of the colours it may show there (one, or a gradient's stops), faded by the opacity of its
  // element and of every element around that.
  const opacities = new Map<Element, number>();
  const opacityOf = (e: Element | null): number => {
    if (!e) return 1;
    let o = opacities.get(e);
    if (o === undefined) {
      o = Number(getComputedStyle(e).opacity) * opacityOf(e.parentElement);
      opacities.set(e, o);
    }
    return o;
  };
  const fade = (c: RGBA, by: number): RGBA => [c[0], c[1], c[2], c[3] * by];
  const layersOf = new Map<Element, RGBA[][] | null>();
  const backgrounds = (e: Element | null): RGBA[][] | null => {
    if (!e) return [];
    if (layersOf.has(e)) return layersOf.get(e)!;
    const s = getComputedStyle(e);
    let layers: RGBA[][] | null = null;
    if (!s.backgroundImage.includes('url(')) {
      const stops = s.backgroundImage.includes('gradient') ? parse(s.backgroundImage) : [];
      const fill = parse(s.backgroundColor).filter((c) => c[3] > 0);
      const faded = opacityOf(e);
      const own = [stops, fill].filter((l) => l.length).map((l) => l.map((c) => fade(c, faded)));
      const opaque = fill.length > 0 && fill[0][3] >= 1 && faded >= 1;
      const below = opaque ? [] : backgrounds(e.parentElement);
      layers = below && [...own, ...below];
    }
    layersOf.set(e, layers);
    return layers;
  };

  const found = new Map<string, { first: string; more: number }>();
  for (const e of scope.querySelectorAll('*')) {
    if (e instanceof SVGElement) continue;
    const text = [...e.childNodes]
      .filter((n) => n.nodeType === Node.TEXT_NODE)
      .map((n) => n.textContent!.trim())
      .join(' ')
      .trim();
    // Text made only of symbols (icons, arrows, emoji) carries no word to read.
    if (!/[\p{L}\p{N}]/u.test(text) || !shown(e)) continue;
    // Disabled controls, and the printable page of a report preview, in the paper's own colours.
    if (e.closest(':disabled, [aria-disabled="true"], [data-report-page]')) continue;
    const s = getComputedStyle(e);
    const size = parseFloat(s.fontSize);
    const large = size >= 24 || (size >= 18.66 && Number(s.fontWeight) >= 700);
    const [fg] = parse(s.color);
    if (fg[3] === 0) continue; // a gradient drawn through the letters
    const isMuted = fg.slice(0, 3).join(' ') === muted;
    const floor = large || isMuted ? 3 : 4.5;
    const layers = backgrounds(e)?.slice();
    if (!layers) continue;
    const ink = fade(fg, opacityOf(e));
    // Paint from the bottom layer up, each gradient stop in turn, and keep the worst result.
    let grounds: RGBA[] = [[255, 255, 255, 1]];
    for (const layer of layers.reverse()) grounds = grounds.flatMap((g) => layer.map((c) => over(c, g)));
    const against = (g: RGBA) => ratio(over(ink, g), g);
    const worst = Math.min(...grounds.map(against));
    if (worst >= floor - 0.005) continue;
    const ground = grounds.find((g) => against(g) === worst)!;
    const key = `${hex(fg)}${fg[3] < 1 ? `@${fg[3]}` : ''} on ${hex(ground)} (${worst.toFixed(2)}:1, floor ${floor})`;
    const seen = found.get(key);
    if (seen) seen.more++;
    else found.set(key, { first: `${e.tagName.toLowerCase()} "${text.slice(0, 40)}"`, more: 0 });
  }
  return [...found].map(
    ([key, { first, more }]) => `contrast ${key}: ${first}${more ? ` and ${more} more` : ''}`,
  );
}
