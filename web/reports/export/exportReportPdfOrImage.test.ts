import { describe, expect, it, vi } from 'vitest';

const saveFile = vi.fn();
vi.mock('@/platform/bridge', () => ({ saveFile: (...args: unknown[]) => saveFile(...args) }));

const { exportReportPdfOrImage, singleCanvasScale } = await import('./exportReportPdfOrImage');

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
      'Report ref not available',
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
