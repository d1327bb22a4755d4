// Hands a page drawing to a worker in parts: one message holding a long report's whole drawing
// would be copied in one go and hold the page still while it is.
import type { Fill, Frame, PageDrawing, Picture, TextRun } from './pageDrawing';

/** A page drawing without its page elements, which cannot leave the page. */
export type PlainDrawing = Omit<PageDrawing, 'sources'>;

type ListName = 'fills' | 'frames' | 'edges' | 'texts' | 'pictures';
const LISTS: ListName[] = ['fills', 'frames', 'edges', 'texts', 'pictures'];
const PART_SIZE = 1_000;

export type DrawingMessage<Extra> =
  | { kind: 'part'; list: ListName; items: (Fill | Frame | TextRun | Picture)[] }
  | { kind: 'end'; width: number; height: number; extra: Extra };

/** Posts the drawing part by part, pausing between parts; `extra` and `transfer` go last. */
export async function postDrawing<Extra>(
  worker: Worker,
  drawing: PlainDrawing,
  extra: Extra,
  transfer: Transferable[],
  pause: () => Promise<void>,
): Promise<void> {
  for (const list of LISTS) {
    const items = drawing[list];
    for (let i = 0; i < items.length; i += PART_SIZE) {
      const message: DrawingMessage<Extra> = { kind: 'part', list, items: items.slice(i, i + PART_SIZE) };
      worker.postMessage(message);
      await pause();
    }
  }
  const end: DrawingMessage<Extra> = { kind: 'end', width: drawing.width, height: drawing.height, extra };
  worker.postMessage(end, transfer);
}

/** The worker's side: gathers the parts and hands the whole drawing over at the end. */
export function gatherDrawing<Extra>(onWhole: (drawing: PlainDrawing, extra: Extra) => void) {
  const lists: Record<ListName, unknown[]> = { fills: [], frames: [], edges: [], texts: [], pictures: [] };
  return (message: DrawingMessage<Extra>) => {
    if (message.kind === 'part') {
      for (const item of message.items) lists[message.list].push(item);
      return;
    }
    onWhole(
      {
        width: message.width,
        height: message.height,
        fills: lists.fills as Fill[],
        frames: lists.frames as Frame[],
        edges: lists.edges as Fill[],
        texts: lists.texts as TextRun[],
        pictures: lists.pictures as Picture[],
      },
      message.extra,
    );
  };
}
