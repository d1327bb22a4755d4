// Outlines of one stroke style gathered into one path and stroked together. Each stroke call costs
// far more than a plan's short line or small circle, so a plan of thousands goes out in a few calls.
// With one opaque colour the picture is that of stroking each outline on its own (where outlines
// cross, an antialiased edge pixel may differ by a shade), and the caller flushes before it paints
// anything else, so whatever comes between keeps its place in the order.

// Bounds one path's size on a very large plan.
const MAX_OUTLINES = 1024;

export class StrokeBatch {
  private outlines = 0;

  constructor(private readonly ctx: CanvasRenderingContext2D) {}

  /** Makes room for one more outline; the caller then draws it on the context, starting with moveTo. */
  add() {
    if (this.outlines === MAX_OUTLINES) this.flush();
    if (this.outlines === 0) this.ctx.beginPath();
    this.outlines++;
  }

  /** Strokes the outlines gathered so far. */
  flush() {
    if (this.outlines === 0) return;
    this.ctx.stroke();
    this.outlines = 0;
  }
}
