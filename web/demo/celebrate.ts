import confetti from 'canvas-confetti';

/** One burst of confetti; a browser that cannot draw it simply shows none. */
export function burstConfetti(options: confetti.Options): void {
  try {
    void confetti(options);
  } catch {
    // Decoration only.
  }
}
