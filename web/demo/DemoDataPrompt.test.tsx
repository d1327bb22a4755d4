import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MotionGlobalConfig } from 'framer-motion';

// jsdom runs no animation frames: the warning's exit would never finish and the picker never show.
MotionGlobalConfig.skipAnimations = true;

const env = vi.hoisted(() => ({
  counts: { animals: 0, sales: 0 } as Record<string, number>,
  insert: vi.fn<(userId: string, farmId: string | null, kind: string) => Promise<undefined>>(
    async () => undefined,
  ),
  hasDemo: false,
  farm: 'f1',
  // How the count requests answer; by default at once, from `counts`.
  answer: null as null | ((table: string) => Promise<{ count: number }>),
  confetti: vi.fn(),
  bump: vi.fn(),
}));

vi.mock('@/access/auth', () => ({ useAuth: () => ({ user: { id: 'u1' } }) }));
vi.mock('@/core/hacienda/useHacienda', () => ({
  useHacienda: () => ({ activeHaciendaId: env.farm, bumpHaciendaVersion: env.bump }),
}));
vi.mock('@/core/supabase', () => ({
  supabase: {
    from: (table: string) => ({
      select: () => ({
        eq: () => ({
          limit: () => (env.answer ? env.answer(table) : Promise.resolve({ count: env.counts[table] })),
        }),
      }),
    }),
  },
}));
vi.mock('./demoDataService', () => ({
  hasDemoData: () => env.hasDemo,
  insertDemoData: env.insert,
}));
vi.mock('./celebrate', () => ({ burstConfetti: env.confetti }));

import { DemoDataPrompt } from './DemoDataPrompt';

const AUTO_TITLE = '¿Quieres ver la app en acción?';
const WARNING = 'Cargar datos de ejemplo en una cuenta con datos reales';
const FARM_FLAG = 'demo-prompt-shown:u1:f1';
const GLOBAL_FLAG = 'demo-prompt-shown:u1:global';

const settle = () => act(async () => undefined);
const card = (title: string) => screen.getByRole('button', { name: new RegExp(title) });

/** An insertion that stays pending until the test lets it finish. */
function pendingInsert() {
  let finish = () => {};
  env.insert.mockImplementationOnce(
    () =>
      new Promise<undefined>((resolve) => {
        finish = () => resolve(undefined);
      }),
  );
  return () => finish();
}

beforeEach(() => {
  env.counts = { animals: 0, sales: 0 };
  env.hasDemo = false;
  env.farm = 'f1';
  env.answer = null;
});
afterEach(() => {
  vi.clearAllMocks();
  vi.useRealTimers();
  localStorage.clear();
});

describe('the automatic demo offer', () => {
  it('shows once to a user without data; refusing writes both flags and a remount stays quiet', async () => {
    const first = render(<DemoDataPrompt />);
    await settle();
    expect(screen.getByRole('dialog', { name: AUTO_TITLE })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'No, gracias — no mostrar de nuevo' }));
    expect(localStorage.getItem(FARM_FLAG)).toBe('true');
    expect(localStorage.getItem(GLOBAL_FLAG)).toBe('true');
    first.unmount();

    render(<DemoDataPrompt />);
    await settle();
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it.each([
    ['sales', { animals: 0, sales: 1 }, false],
    ['animals', { animals: 3, sales: 0 }, false],
    ['an earlier demo', { animals: 0, sales: 0 }, true],
  ])('is not offered to a user with %s and marks the farm', async (_, counts, hasDemo) => {
    env.counts = counts;
    env.hasDemo = hasDemo;
    render(<DemoDataPrompt />);
    await settle();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(localStorage.getItem(FARM_FLAG)).toBe('true');
    expect(localStorage.getItem(GLOBAL_FLAG)).toBeNull();
  });

  it("ignores the counts of a farm left while they were asked, and lets the new farm's check decide", async () => {
    const held: (() => void)[] = [];
    env.answer = () => new Promise((resolve) => held.push(() => resolve({ count: 0 })));
    const view = render(<DemoDataPrompt />);
    await settle();
    expect(held.length).toBe(2);

    env.answer = async (table) => ({ count: table === 'animals' ? 3 : 0 });
    env.farm = 'f2';
    view.rerender(<DemoDataPrompt />);
    await settle();
    expect(localStorage.getItem('demo-prompt-shown:u1:f2')).toBe('true');

    // The first farm's answer says "no data", but it comes too late to count.
    held.forEach((release) => release());
    await settle();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(localStorage.getItem(FARM_FLAG)).toBeNull();
  });

  it('choosing a dataset inserts it, celebrates, marks the farm and closes after the pause', async () => {
    render(<DemoDataPrompt />);
    await settle();
    vi.useFakeTimers();
    fireEvent.click(card('Búfalos'));
    await act(async () => undefined);
    expect(env.insert).toHaveBeenCalledWith('u1', 'f1', 'bufalo');
    expect(env.confetti).toHaveBeenCalledWith(expect.objectContaining({ particleCount: 120, spread: 80 }));
    expect(localStorage.getItem(FARM_FLAG)).toBe('true');
    expect(env.bump).not.toHaveBeenCalled();
    await act(async () => {
      vi.advanceTimersByTime(800);
    });
    expect(env.bump).toHaveBeenCalledTimes(1);
  });
});

describe('the manual demo offer', () => {
  it('opens at the warning on every opening and writes no flag', async () => {
    const onClose = vi.fn();
    const view = render(<DemoDataPrompt mode="manual" open onClose={onClose} />);
    await settle();
    expect(screen.getByRole('dialog', { name: WARNING })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Entiendo, continuar' }));
    expect(await screen.findByRole('dialog', { name: 'Elige el tipo de operación a simular' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(onClose).toHaveBeenCalledTimes(1);

    view.rerender(<DemoDataPrompt mode="manual" open={false} onClose={onClose} />);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    view.rerender(<DemoDataPrompt mode="manual" open onClose={onClose} />);
    expect(await screen.findByRole('dialog', { name: WARNING })).toBeTruthy();
    expect(localStorage.length).toBe(0);
  });

  it('does nothing with the other cards, the backdrop or "Volver" while an insertion runs', async () => {
    const onClose = vi.fn();
    render(<DemoDataPrompt mode="manual" open onClose={onClose} />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Entiendo, continuar' }));
    await screen.findByRole('dialog', { name: 'Elige el tipo de operación a simular' });
    const finish = pendingInsert();
    fireEvent.click(card('Búfalos'));
    expect(await screen.findByRole('status', { name: 'Cargando datos de ejemplo' })).toBeTruthy();

    fireEvent.click(card('Vacuno'));
    fireEvent.click(card('Mixto'));
    fireEvent.click(screen.getByTestId('demo-prompt-backdrop'));
    fireEvent.click(screen.getByRole('button', { name: /Volver/ }));
    expect(env.insert).toHaveBeenCalledTimes(1);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog', { name: 'Elige el tipo de operación a simular' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Cerrar' })).toBeNull();

    await act(async () => finish());
    expect(localStorage.length).toBe(0);
  });
});
