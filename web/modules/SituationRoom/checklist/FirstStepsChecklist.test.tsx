import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';

const env = vi.hoisted(() => ({
  name: 'Mi Hacienda',
  counts: { animals: 0, sales: 0, treatments: 0 } as Record<string, number | null>,
  queries: [] as string[],
  demo: false,
  remove: vi.fn(async () => undefined),
  confetti: vi.fn(),
  bump: vi.fn(),
}));

vi.mock('@/access/auth', () => ({ useAuth: () => ({ user: { id: 'u1' } }) }));
vi.mock('@/core/hacienda/useHacienda', () => ({
  useHacienda: () => ({ getDisplayName: () => env.name, bumpHaciendaVersion: env.bump }),
}));
vi.mock('@/core/serviceContext', () => ({
  getServiceContext: async () => ({ userId: 'u1', haciendaId: 'f1' }),
  withHacienda: (q: unknown) => q,
}));
vi.mock('@/core/supabase', () => ({
  supabase: {
    from: (table: string) => ({
      select: () => ({
        eq: async () => {
          env.queries.push(table);
          return { count: env.counts[table] };
        },
      }),
    }),
  },
}));
vi.mock('@/demo', () => ({
  hasDemoData: () => env.demo,
  removeDemoData: env.remove,
  burstConfetti: env.confetti,
  DemoDataPrompt: ({ open }: { open: boolean }) => (open ? <p>prompt abierto</p> : null),
}));

import { FirstStepsChecklist } from './FirstStepsChecklist';

const mount = async () => {
  const onNavigate = vi.fn();
  const view = render(<FirstStepsChecklist onNavigate={onNavigate} />);
  await act(async () => undefined);
  return { onNavigate, ...view };
};

beforeEach(() => {
  env.name = 'Mi Hacienda';
  env.counts = { animals: 0, sales: 0, treatments: 0 };
  env.queries = [];
  env.demo = false;
});
afterEach(() => {
  vi.clearAllMocks();
  localStorage.clear();
});

describe('the first-steps checklist', () => {
  it('an empty farm named "Mi Hacienda" has only the explore step done', async () => {
    const { onNavigate } = await mount();
    expect(screen.getByText('1 de 5 completados')).toBeTruthy();
    expect(localStorage.getItem('explored-situation:u1')).toBe('true');
    fireEvent.click(screen.getAllByRole('button', { name: /Ir/ })[0]!);
    expect(onNavigate).toHaveBeenCalledWith('inventory');
  });

  it('a farm with sales but no animals, and a failed count counting 0', async () => {
    env.name = 'Hato Grande';
    env.counts = { animals: 0, sales: 4, treatments: null };
    await mount();
    expect(screen.getByText('3 de 5 completados')).toBeTruthy();
    const checked = [...document.querySelectorAll('[data-step]')].map((e) => [
      e.getAttribute('data-step'),
      e.getAttribute('data-checked'),
    ]);
    expect(checked).toEqual([
      ['farm', 'true'],
      ['animal', 'false'],
      ['sale', 'true'],
      ['treatment', 'false'],
      ['explore', 'true'],
    ]);
  });

  it('"Ocultar guía" hides it; a remount runs no count; "Primeros pasos" brings it back', async () => {
    const first = await mount();
    fireEvent.click(screen.getByRole('button', { name: 'Ocultar guía' }));
    expect(localStorage.getItem('checklist-hidden:u1')).toBe('true');
    first.unmount();
    env.queries = [];
    await mount();
    expect(env.queries).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: /Primeros pasos/ }));
    await act(async () => undefined);
    expect(env.queries.sort()).toEqual(['animals', 'sales', 'treatments']);
    expect(screen.getByText('1 de 5 completados')).toBeTruthy();
  });

  it('every step done with demo rows: congratulations, no close button, the clean button; the celebration plays once', async () => {
    env.name = 'Hato Grande';
    env.counts = { animals: 100, sales: 30, treatments: 8 };
    env.demo = true;
    const first = await mount();
    expect(screen.getByText('¡Felicitaciones! Tu finca está en marcha')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Ocultar guía' })).toBeNull();
    expect(screen.getByRole('button', { name: /Limpiar datos de ejemplo/ })).toBeTruthy();
    expect(env.confetti).toHaveBeenCalledTimes(1);
    expect(env.confetti).toHaveBeenCalledWith(expect.objectContaining({ particleCount: 100, spread: 70 }));
    first.unmount();
    await mount();
    expect(env.confetti).toHaveBeenCalledTimes(1);
  });

  it('every step done without demo rows shows only the small load button, which opens the prompt', async () => {
    env.name = 'Hato Grande';
    env.counts = { animals: 1, sales: 1, treatments: 1 };
    await mount();
    expect(screen.queryByText('Primeros Pasos')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /Cargar datos de ejemplo/ }));
    expect(screen.getByText('prompt abierto')).toBeTruthy();
  });

  it('a clean that fails is logged and stays on offer; one that works bumps the farm and checks again', async () => {
    env.demo = true;
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    env.remove.mockRejectedValueOnce(new Error('No se pudieron borrar'));
    await mount();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: /Limpiar datos de ejemplo/ })));
    expect(error).toHaveBeenCalledWith('Failed to clean demo data:', expect.any(Error));
    expect(
      (screen.getByRole('button', { name: /Limpiar datos de ejemplo/ }) as HTMLButtonElement).disabled,
    ).toBe(false);
    expect(env.bump).not.toHaveBeenCalled();

    env.demo = false;
    env.queries = [];
    await act(async () => fireEvent.click(screen.getByRole('button', { name: /Limpiar datos de ejemplo/ })));
    expect(env.bump).toHaveBeenCalledTimes(1);
    expect(env.queries).toHaveLength(3);
    expect(screen.queryByRole('button', { name: /Limpiar datos de ejemplo/ })).toBeNull();
  });
});
