import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';

const state = vi.hoisted(() => ({ userId: 'u1' as string | null, farmId: 'f1' as string | null, loads: 0 }));

vi.mock('@/access/auth', () => ({ useAuth: () => ({ user: state.userId ? { id: state.userId } : null }) }));
vi.mock('@/core/hacienda/useHacienda', () => ({ useHacienda: () => ({ activeHaciendaId: state.farmId }) }));
vi.mock('@/demo', () => {
  state.loads += 1;
  return { DemoDataPrompt: () => <p>oferta de demostración</p> };
});

const { DemoOffer } = await import('./DemoOffer');

beforeEach(() => {
  state.userId = 'u1';
  state.farmId = 'f1';
});
afterEach(() => localStorage.clear());

it.each([
  ['the user answered it on any farm', 'demo-prompt-shown:u1:global', 'u1', 'f1'],
  ['the user met it on this farm', 'demo-prompt-shown:u1:f1', 'u1', 'f1'],
  ['no farm is active', null, 'u1', null],
  ['nobody is signed in', null, null, 'f1'],
])('stays out, its code unloaded, when %s', async (_case, flag, userId, farmId) => {
  if (flag) localStorage.setItem(flag, 'true');
  state.userId = userId;
  state.farmId = farmId;
  const loadsBefore = state.loads;
  const { container } = render(<DemoOffer />);
  await act(async () => {});
  expect(container.textContent).toBe('');
  expect(state.loads).toBe(loadsBefore);
});

it('shows the offer on a farm it is still open on, and keeps it once its answer sets the flags', async () => {
  localStorage.setItem('demo-prompt-shown:u1:other', 'true');
  const { rerender } = render(<DemoOffer />);
  await screen.findByText('oferta de demostración');
  localStorage.setItem('demo-prompt-shown:u1:global', 'true');
  rerender(<DemoOffer />);
  expect(screen.getByText('oferta de demostración')).not.toBeNull();
});

it('comes in when the user moves to a farm where it is open', async () => {
  localStorage.setItem('demo-prompt-shown:u1:f1', 'true');
  const { container, rerender } = render(<DemoOffer />);
  await act(async () => {});
  expect(container.textContent).toBe('');
  state.farmId = 'f2';
  rerender(<DemoOffer />);
  await screen.findByText('oferta de demostración');
});
