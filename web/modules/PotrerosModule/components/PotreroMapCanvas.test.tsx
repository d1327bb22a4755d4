import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { ThemeContext } from '@/ui/theme/themeContext';
import type { ThemeName } from '@/ui/theme';
import type { DxfMap, Potrero, PotreroMarker } from '../services/potreroTypes';
import { PotreroMapCanvas, type PotreroMapCanvasProps } from './PotreroMapCanvas';

// Every property set and method called on the 2D context, in order.
type Call = [string, ...unknown[]];
let calls: Call[] = [];
function recordingContext() {
  const target: Record<string, unknown> = {};
  return new Proxy(target, {
    get: (_, key: string) =>
      key in target ? target[key] : (...args: unknown[]) => void calls.push([key, ...args]),
    set: (_, key: string, value) => {
      calls.push([`${key}=`, value]);
      return true;
    },
  });
}

const plan: DxfMap = {
  entities: [
    {
      id: 'e',
      type: 'LINE',
      layer: 'Cercas',
      vertices: [
        { x: 0, y: 0 },
        { x: 100, y: 50 },
      ],
    },
  ],
  layers: ['Cercas'],
  bounds: { minX: 0, minY: 0, maxX: 100, maxY: 50 },
};
// 820 × 620 pixels with this plan: 7 pixels a unit, (0, 0) at (60, 485).
const px = (x: number, y: number) => ({ clientX: 60 + 7 * x, clientY: 485 - 7 * y });

const pin: Potrero = { id: 'pin', nombre: 'Pin', color: '#22c55e', position: { x: 50, y: 25 } };
const square: Potrero = {
  id: 'sq',
  nombre: 'Cuadro',
  color: '#3b82f6',
  polygon: [
    { x: 0, y: 0 },
    { x: 20, y: 0 },
    { x: 20, y: 20 },
    { x: 0, y: 20 },
  ],
};
const marker: PotreroMarker = {
  id: 'marcador_1',
  titulo: 'Bebedero',
  icono: '💧',
  tipo: 'nota',
  estado: 'pendiente',
  position: { x: 10, y: 10 },
  createdAt: '01/03/2025',
};

function mount(props: Partial<PotreroMapCanvasProps> = {}, theme: ThemeName = 'military') {
  const callbacks = {
    onPotreroClick: vi.fn(),
    onMarcadorClick: vi.fn(),
    onAreaSelect: vi.fn(),
    onPotreroMove: vi.fn(),
    onMarcadorMove: vi.fn(),
    onPlacePotrero: vi.fn(),
    onPlaceMarcador: vi.fn(),
  };
  const view = render(
    <ThemeContext.Provider value={{ theme, setTheme: () => undefined }}>
      <PotreroMapCanvas
        dxfData={plan}
        potreros={[pin, square]}
        marcadores={[marker]}
        {...callbacks}
        {...props}
      />
    </ThemeContext.Provider>,
  );
  return { ...callbacks, view, surface: screen.getByTestId('potrero-map') };
}

beforeEach(() => {
  calls = [];
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(820);
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(620);
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(
    () => recordingContext() as unknown as CanvasRenderingContext2D,
  );
  vi.stubGlobal(
    'ResizeObserver',
    class {
      observe() {}
      disconnect() {}
    },
  );
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('the map toolbar', () => {
  it('stops zooming in at 1000% on the thirteenth press', () => {
    mount();
    const zoomIn = screen.getByTitle('Zoom In');
    for (let i = 0; i < 12; i++) fireEvent.click(zoomIn);
    expect(screen.getByTestId('map-zoom').textContent).toBe('Zoom: 892%');
    fireEvent.click(zoomIn);
    expect(screen.getByTestId('map-zoom').textContent).toBe('Zoom: 1000%');
    fireEvent.click(zoomIn);
    expect(screen.getByTestId('map-zoom').textContent).toBe('Zoom: 1000%');
    fireEvent.click(screen.getByTitle('Reset View'));
    expect(screen.getByTestId('map-zoom').textContent).toBe('Zoom: 100%');
  });

  it('zooms out to 90% on one wheel turn down', () => {
    const { surface } = mount();
    fireEvent.wheel(surface, { deltaY: 100 });
    expect(screen.getByTestId('map-zoom').textContent).toBe('Zoom: 90%');
    fireEvent.wheel(surface, { deltaY: -100 });
    expect(screen.getByTestId('map-zoom').textContent).toBe('Zoom: 99%');
  });
});

describe('the mouse on the map', () => {
  it('drags the selected pin by whole moves and ignores jitter', () => {
    const m = mount({ selectedPotreroId: 'pin' });
    fireEvent.mouseDown(m.surface, px(50, 25));
    fireEvent.mouseMove(m.surface, px(55, 25));
    fireEvent.mouseMove(m.surface, { clientX: px(55, 25).clientX + 0.5, clientY: px(55, 25).clientY });
    fireEvent.mouseUp(m.surface);
    fireEvent.mouseMove(m.surface, px(70, 25));
    expect(m.onPotreroMove.mock.calls).toEqual([['pin', 5, 0]]);
    expect(m.onPotreroClick).not.toHaveBeenCalled();
  });

  it('selects a pasture that is not selected without dragging it', () => {
    const m = mount({ marcadores: [], potreros: [square, pin] });
    fireEvent.mouseDown(m.surface, px(15, 5));
    fireEvent.mouseMove(m.surface, px(18, 5));
    expect(m.onPotreroClick.mock.calls).toEqual([['sq']]);
    expect(m.onPotreroMove).not.toHaveBeenCalled();
  });

  it('hits a marker lying over a pasture first, and drags it when selected', () => {
    const m = mount({ selectedPotreroId: 'sq', selectedMarcadorId: 'marcador_1' });
    fireEvent.mouseDown(m.surface, px(11, 10));
    fireEvent.mouseMove(m.surface, px(13, 12));
    expect(m.onMarcadorMove.mock.calls).toEqual([['marcador_1', 2, 2]]);
    expect(m.onPotreroMove).not.toHaveBeenCalled();
  });

  it.each([
    ['a large one is given', px(30, 10), [{ minX: 30, minY: 5, maxX: 40, maxY: 10 }]],
    ['one under a unit wide is ignored', px(40.5, 10), []],
  ])('area selection: %s', (_, end, expected) => {
    const m = mount();
    fireEvent.mouseDown(m.surface, { ...px(40, 5), shiftKey: true });
    fireEvent.mouseMove(m.surface, end);
    fireEvent.mouseLeave(m.surface);
    expect(m.onAreaSelect.mock.calls.map(([b]) => b)).toEqual(expected);
  });

  it('places before anything else while placing', () => {
    const m = mount({ placingPotreroId: 'pin', placingMarcador: true, selectedMarcadorId: 'marcador_1' });
    fireEvent.mouseDown(m.surface, px(10, 10));
    expect(m.onPlacePotrero.mock.calls).toEqual([[{ x: 10, y: 10 }]]);
    expect(m.onPlaceMarcador).not.toHaveBeenCalled();
    expect(m.onMarcadorMove).not.toHaveBeenCalled();
  });
});

describe('drawing', () => {
  // A frame starts where the background is painted.
  const lastFrame = () => {
    const starts = calls.flatMap((c, i) =>
      c[0] === 'fillStyle=' && ['#0f172a', '#111111'].includes(c[1] as string) ? [i] : [],
    );
    return calls.slice(starts[starts.length - 1]);
  };

  it('shows only the grid and the hint without a plan', () => {
    mount({ dxfData: undefined });
    const frame = lastFrame();
    const texts = frame.filter((c) => c[0] === 'fillText').map((c) => c[1]);
    expect(texts).toEqual(['Importa un archivo DXF para visualizar el plano']);
    expect(frame).not.toContainEqual([
      'arc',
      expect.anything(),
      expect.anything(),
      expect.anything(),
      0,
      Math.PI * 2,
    ]);
  });

  it('fills a grazed outline in its lot colour and strokes the plan over it', () => {
    mount({
      asignaciones: [{ id: 'a', potreroId: 'sq', lote: 'Vacas en Producción', fechaEntrada: '01/03/2025' }],
    });
    const frame = lastFrame();
    expect(frame[0]).toEqual(['fillStyle=', '#0f172a']);
    const fills = frame.filter((c) => c[0] === 'fillStyle=').map((c) => c[1]);
    expect(fills).toContain('hsla(257, 60%, 55%, 0.32)');
    expect(frame.filter((c) => c[0] === 'fillText').map((c) => c[1])).toEqual([
      'Pin',
      'Cuadro',
      '💧',
      'Bebedero',
    ]);
    const planStroke = frame.findIndex((c) => c[0] === 'strokeStyle=' && c[1] === '#94a3b8');
    expect(planStroke).toBeGreaterThan(frame.findIndex((c) => c[1] === 'Bebedero'));
    expect(frame.slice(planStroke)).toContainEqual(['lineTo', 760, 135]);
  });

  it('draws in monochrome under the theme "nothing"', () => {
    const m = mount({}, 'nothing');
    expect(lastFrame()[0]).toEqual(['fillStyle=', '#111111']);
    fireEvent.mouseDown(m.surface, { ...px(40, 5), shiftKey: true });
    fireEvent.mouseMove(m.surface, px(60, 20));
    expect(lastFrame()).toContainEqual(['strokeStyle=', '#FFFFFF']);
    expect(lastFrame()).toContainEqual(['fillStyle=', '#FFFFFF20']);
  });
});
