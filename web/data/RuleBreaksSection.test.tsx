import { fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, expect, it, vi } from 'vitest';
import { HaciendaContext, type HaciendaContextValue } from '@/core/hacienda/haciendaContext';

const rpc = vi.hoisted(() => vi.fn());
vi.mock('@/core/supabase', () => ({ supabase: { rpc } }));

const { RuleBreaksSection } = await import('./RuleBreaksSection');

function mount(farm: string | null = 'f1') {
  render(
    <HaciendaContext.Provider value={{ activeHaciendaId: farm } as unknown as HaciendaContextValue}>
      <RuleBreaksSection />
    </HaciendaContext.Provider>,
  );
  fireEvent.click(screen.getByRole('button', { name: 'Revisar registros' }));
  return screen.findByTestId('rule-breaks-result');
}

beforeEach(() => rpc.mockReset());

it("lists what the farm's check names, where it lives and what is wrong", async () => {
  rpc.mockResolvedValue({
    data: [
      {
        rule: 'R4',
        table_name: 'births',
        row_id: 'b1',
        detail: 'Parto del 01/04/2026 (cría X): la madre M-1 murió.',
      },
      {
        rule: 'R8',
        table_name: 'inventory_movements',
        row_id: 'k',
        detail: 'Terval tiene -6 vaca(s) en "Sabana".',
      },
      { rule: 'R99', table_name: 'otra_tabla', row_id: 'z', detail: 'Otra regla.' },
    ],
    error: null,
  });
  const result = await mount();
  expect(rpc).toHaveBeenCalledWith('farm_rule_breaks', { p_hacienda_id: 'f1' });
  expect(result.querySelector('p')?.textContent).toBe('3 registros no cumplen una regla de la finca:');
  expect([...result.querySelectorAll('li')].map((li) => li.textContent)).toEqual([
    'NacimientosParto del 01/04/2026 (cría X): la madre M-1 murió.',
    'InventarioTerval tiene -6 vaca(s) en "Sabana".',
    'otra_tablaOtra regla.',
  ]);
});

it.each([
  [{ data: [], error: null }, '✅ Ningún registro rompe una regla de la finca.'],
  [
    { data: null, error: { code: '42501', message: 'No tienes acceso a esa hacienda.' } },
    '❌ No se pudieron revisar los registros: No tienes acceso a esa hacienda.',
  ],
  [
    { data: null, error: { code: '', message: 'TypeError: Failed to fetch' } },
    '❌ No se pudieron revisar los registros: Sin conexión con el servidor. Revisa la conexión a internet y vuelve a intentarlo.',
  ],
])('answers %j with %j, never an empty list for a failure', async (answer, text) => {
  rpc.mockResolvedValue(answer);
  expect((await mount()).textContent).toBe(text);
});

it('asks for a farm before checking, without calling the database', async () => {
  expect((await mount(null)).textContent).toBe(
    '❌ No se pudieron revisar los registros: Elige una finca para revisar sus registros.',
  );
  expect(rpc).not.toHaveBeenCalled();
});
