// Runs a drawing's file in a worker and hears its progress. A worker that cannot start, or that
// lacks what the work needs, leaves the work to the page's thread (the caller's fallback).
import { postDrawing, type DrawingMessage, type PlainDrawing } from './drawingTransfer';

export type WorkerReply<Result> =
  | { kind: 'step'; step: number; steps: number }
  | { kind: 'done'; result: Result }
  | { kind: 'unable' }
  | { kind: 'failed'; message: string };

export interface WorkerRun {
  onStep: (step: number, steps: number) => void;
  pause: () => Promise<void>;
  signal?: AbortSignal;
  cancelled: () => Error;
}

/** The result, or null when the worker could not do the work. */
export function runDrawingWorker<Extra, Result>(
  start: () => Worker,
  drawing: PlainDrawing,
  extra: Extra,
  transfer: Transferable[],
  { onStep, pause, signal, cancelled }: WorkerRun,
): Promise<Result | null> {
  return new Promise<Result | null>((resolve, reject) => {
    let worker: Worker;
    try {
      worker = start();
    } catch {
      return resolve(null);
    }
    let heard = false;
    let over = false;
    const finish = () => {
      over = true;
      signal?.removeEventListener('abort', stop);
      worker.terminate();
    };
    const stop = () => {
      finish();
      reject(cancelled());
    };
    signal?.addEventListener('abort', stop, { once: true });
    worker.onmessage = (event: MessageEvent<WorkerReply<Result>>) => {
      heard = true;
      const reply = event.data;
      if (reply.kind === 'step') return onStep(reply.step, reply.steps);
      finish();
      if (reply.kind === 'done') resolve(reply.result);
      else if (reply.kind === 'unable') resolve(null);
      else reject(new Error(reply.message));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      finish();
      if (heard) reject(new Error(event.message || 'No se pudo generar el archivo'));
      else resolve(null);
    };
    postDrawing(worker, drawing, extra, transfer, pause).catch((error: unknown) => {
      if (over) return;
      finish();
      reject(error instanceof Error ? error : new Error(String(error)));
    });
  });
}

/** The worker's side of one run: gathers the drawing, does the work, replies. */
export function serveDrawing<Extra, Result>(
  work: (
    drawing: PlainDrawing,
    extra: Extra,
    onStep: (step: number, steps: number) => void,
  ) => Promise<{ result: Result; transfer: Transferable[] } | null>,
  gather: (
    onWhole: (drawing: PlainDrawing, extra: Extra) => void,
  ) => (message: DrawingMessage<Extra>) => void,
) {
  const post = (reply: WorkerReply<Result>, transfer: Transferable[] = []) =>
    self.postMessage(reply, { transfer });
  const take = gather((drawing, extra) => {
    work(drawing, extra, (step, steps) => post({ kind: 'step', step, steps }))
      .then((done) =>
        done ? post({ kind: 'done', result: done.result }, done.transfer) : post({ kind: 'unable' }),
      )
      .catch((error: unknown) =>
        post({ kind: 'failed', message: error instanceof Error ? error.message : String(error) }),
      );
  });
  self.onmessage = (event: MessageEvent<DrawingMessage<Extra>>) => take(event.data);
}
