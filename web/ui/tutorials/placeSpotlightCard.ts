import type { SpotlightPosition } from './tutorialTypes';

export interface TargetRect {
  top: number;
  left: number;
  width: number;
  height: number;
}

const PAD = 8;
const GAP = 12;
const EDGE = 16;
const SLACK = 20;

const clamp = (value: number, low: number, high: number) => Math.max(low, Math.min(high, value));

/**
 * Where the tour's card goes beside its target: the preferred side when it has room, else the
 * opposite one, and kept 16 px inside the window.
 */
export function placeSpotlightCard(
  rect: TargetRect,
  preferred: SpotlightPosition | undefined,
  cardWidth: number,
  cardHeight: number,
  viewport: { width: number; height: number } = { width: window.innerWidth, height: window.innerHeight },
): { top: number; left: number } {
  const { top, left, width, height } = rect;
  const W = viewport.width;
  const H = viewport.height;
  let position: string = preferred ?? 'bottom';
  if (position === 'bottom' && top + height + PAD + cardHeight + SLACK > H) position = 'top';
  if (position === 'top' && top - PAD - cardHeight - SLACK < 0) position = 'bottom';
  if (position === 'right' && left + width + PAD + cardWidth + SLACK > W) position = 'left';
  if (position === 'left' && left - PAD - cardWidth - SLACK < 0) position = 'right';
  const cx = left + width / 2;
  const cy = top + height / 2;
  const centredLeft = clamp(cx - cardWidth / 2, EDGE, W - cardWidth - EDGE);
  const centredTop = clamp(cy - cardHeight / 2, EDGE, H - cardHeight - EDGE);
  switch (position) {
    case 'bottom':
      return { top: top + height + PAD + GAP, left: centredLeft };
    case 'top':
      return { top: top - PAD - cardHeight - GAP, left: centredLeft };
    case 'right':
      return { top: centredTop, left: left + width + PAD + GAP };
    case 'left':
      return { top: centredTop, left: left - PAD - cardWidth - GAP };
    default:
      return { top: top + height + PAD + GAP, left: Math.max(EDGE, cx - cardWidth / 2) };
  }
}
