import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, onTestFinished, vi } from 'vitest';
import { HaciendaContext, type HaciendaContextValue } from '@/core/hacienda/haciendaContext';

const route = vi.hoisted(() => ({ path: '/milk_weighing' }));
vi.mock('@tanstack/react-router', () => ({
  useRouterState: ({ select }: { select: (s: { location: { pathname: string } }) => unknown }) =>
    select({ location: { pathname: route.path } }),
}));
vi.mock('@/core/supabase', () => ({
  supabase: { auth: { getSession: async () => ({ data: { session: { access_token: 'tok' } } }) } },
}));

const { VetChatDialog } = await import('./VetChatDialog');

const sent: { message: string; history: unknown[]; clientContext?: unknown }[] = [];
let answers: (() => Response)[] = [];

beforeEach(() => {
  sent.length = 0;
  vi.stubGlobal(
    'fetch',
    vi.fn(async (_url: string, init: RequestInit) => {
      sent.push(JSON.parse(String(init.body)));
      return (answers.shift() ?? (() => Response.json({ reply: 'ok' })))();
    }),
  );
});
afterEach(() => {
  vi.unstubAllGlobals();
  answers = [];
});

const farm = { id: 'f1', nombre: 'La Esperanza' };

function Shell({ open, farmKey = 'f1' }: { open: boolean; farmKey?: string }) {
  return (
    <HaciendaContext.Provider
      value={{ activeHacienda: farmKey ? farm : null } as unknown as HaciendaContextValue}
    >
      <VetChatDialog key={farmKey} isOpen={open} onClose={() => {}} />
    </HaciendaContext.Provider>
  );
}

async function ask(text: string, replies: number) {
  const input = screen.getByPlaceholderText('Escribe tu consulta veterinaria...');
  fireEvent.change(input, { target: { value: text } });
  fireEvent.keyDown(input, { key: 'Enter' });
  await waitFor(() => expect(sent).toHaveLength(replies));
  await waitFor(() => expect((input as HTMLInputElement).disabled).toBe(false));
}

it('sends the context, carries the earlier turns, keeps them across closing, and a farm switch empties them', async () => {
  const { rerender } = render(<Shell open />);
  await ask('uno', 1);
  await ask('dos', 2);
  rerender(<Shell open={false} />);
  rerender(<Shell open />);
  expect(screen.getAllByText('uno')).toHaveLength(1);
  await ask('tres', 3);
  expect(sent[0]).toEqual({
    message: 'uno',
    history: [],
    clientContext: {
      haciendaId: 'f1',
      haciendaName: 'La Esperanza',
      activeModule: 'milk_weighing',
      activeModuleLabel: 'Pesaje de Leche',
    },
  });
  expect(sent[2].history).toEqual([
    { role: 'user', content: 'uno' },
    { role: 'assistant', content: 'ok' },
    { role: 'user', content: 'dos' },
    { role: 'assistant', content: 'ok' },
  ]);
  rerender(<Shell open farmKey="" />);
  expect(screen.queryByText('uno')).toBeNull();
  expect(screen.getByText('¿En qué puedo ayudarte?')).not.toBeNull();
});

it('shows markup in an answer as text, and an error keeps the question for the next one', async () => {
  answers = [
    () => Response.json({ reply: '<img src=x onerror="window.hacked=1">' }),
    () => Response.json({ error: 'Limite', retry_after_seconds: 30 }, { status: 429 }),
  ];
  route.path = '/';
  const { container } = render(<Shell open />);
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: /Cuántos animales tenemos/ }));
  });
  await waitFor(() => expect(screen.getByText('<img src=x onerror="window.hacked=1">')).not.toBeNull());
  expect(container.querySelector('img')).toBeNull();
  expect(sent[0].clientContext).toMatchObject({
    activeModule: 'situation',
    activeModuleLabel: 'Resumen / Situation Room',
  });
  await ask('otra', 2);
  expect(screen.getByRole('alert').textContent).toBe('Limite');
  await ask('y ahora', 3);
  expect(sent[2].history).toHaveLength(3);
});

it('Escape closes the dialog and Tab keeps the focus inside it', async () => {
  // jsdom lays nothing out; count every element as displayed.
  const laidOut = vi
    .spyOn(HTMLElement.prototype, 'getClientRects')
    .mockReturnValue([{}] as unknown as DOMRectList);
  onTestFinished(() => laidOut.mockRestore());
  const onClose = vi.fn();
  render(
    <HaciendaContext.Provider value={{ activeHacienda: farm } as unknown as HaciendaContextValue}>
      <button type="button">fuera</button>
      <VetChatDialog isOpen onClose={onClose} />
    </HaciendaContext.Provider>,
  );
  const input = screen.getByPlaceholderText('Escribe tu consulta veterinaria...');
  await waitFor(() => expect(document.activeElement).toBe(input));
  const close = screen.getByRole('button', { name: 'Cerrar' });
  // The send button is disabled while the input is empty, so the input is the last stop.
  fireEvent.keyDown(document, { key: 'Tab' });
  expect(document.activeElement).toBe(close);
  fireEvent.keyDown(document, { key: 'Tab', shiftKey: true });
  expect(document.activeElement).toBe(input);
  expect(onClose).not.toHaveBeenCalled();
  fireEvent.keyDown(document, { key: 'Escape' });
  expect(onClose).toHaveBeenCalledTimes(1);
});
