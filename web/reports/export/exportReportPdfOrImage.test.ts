import { describe, expect, it, vi } from 'vitest';

const saveFile = vi.fn();
vi.mock('@/platform/bridge', () => ({ saveFile: (...args: unknown[]) => saveFile(...args) }));

const { exportReportPdfOrImage, progressLine, singleCanvasScale } = await import('./exportReportPdfOrImage');

// A page element of the given size; the test's document lays nothing out by itself.
function pageOf(width: number, height: number): HTMLElement {
  const el = document.createElement('div');
  Object.defineProperty(el, 'offsetWidth', { value: width });
  Object.defineProperty(el, 'offsetHeight', { value: height });
  return el;
}

describe('PDF and picture export', () => {
  it('fails without a page element', async () => {
    await expect(exportReportPdfOrImage(null, 'inventario', 'pdf')).rejects.toThrow(
      'El informe aún no se ha dibujado en pantalla.',
    );
  });

  it.each([
    ['jpg', 'JPG'],
    ['png', 'PNG'],
  ] as const)('refuses a %s too long to read at once, saying why, before any work', async (format, name) => {
    const progress = vi.fn();
    const tall = pageOf(816, 70_000);
    await expect(
      exportReportPdfOrImage(tall, 'inventario', format, 'portrait', { onProgress: progress }),
    ).rejects.toThrow(
      `El informe es demasiado largo para una sola imagen ${name} legible (unas 67 páginas carta). ` +
        'Expórtelo en PDF o filtre menos filas.',
    );
    expect(progress).not.toHaveBeenCalled();
    expect(saveFile).not.toHaveBeenCalled();
  });

  it('draws a long page as large as one picture allows', () => {
    expect(singleCanvasScale(816, 1056, 2)).toBe(2);
    expect(singleCanvasScale(816, 64_000, 2)).toBeCloseTo(0.5);
  });
});

describe('the status line of an export', () => {
  it('changes at least every half second while one step takes long, even when told the same', () => {
    vi.useFakeTimers();
    try {
      const seen: string[] = [];
      const line = progressLine((text) => seen.push(text));
      line.show('Preparando la página (42 %)…', true);
      // The same share again and again for two seconds.
      for (let ms = 0; ms < 2000; ms += 100) {
        vi.advanceTimersByTime(100);
        line.show('Preparando la página (42 %)…');
      }
      line.stop();
      expect(seen[0]).toBe('Preparando la página (42 %)…');
      expect(seen.slice(1)).toEqual([
        'Preparando la página (42 %)… (0,5 s)',
        'Preparando la página (42 %)… (1,0 s)',
        'Preparando la página (42 %)… (1,5 s)',
        'Preparando la página (42 %)… (2,0 s)',
      ]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('shows new steps at most every 150 ms unless a step must be seen', () => {
    vi.useFakeTimers();
    try {
      const seen: string[] = [];
      const line = progressLine((text) => seen.push(text));
      line.show('Generando página 1 de 3…');
      line.show('Generando página 2 de 3…');
      line.show('Generando página 3 de 3…', true);
      vi.advanceTimersByTime(150);
      line.show('Guardando página 1 de 3…');
      line.stop();
      expect(seen).toEqual([
        'Generando página 1 de 3…',
        'Generando página 3 de 3…',
        'Guardando página 1 de 3…',
      ]);
    } finally {
      vi.useRealTimers();
    }
  });
});
