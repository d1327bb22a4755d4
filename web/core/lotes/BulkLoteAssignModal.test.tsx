import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';

const calls = vi.hoisted(() => ({ order: [] as string[], move: vi.fn() }));
const herd = vi.hoisted(() => ({
  lotes: [] as { id: string; nombre: string; color: string }[],
  animals: [] as Record<string, unknown>[],
  // What the next reload of the lists reads: the herd as the database now holds it.
  reload: null as null | (() => void),
}));
// One reload function for the life of the list, as the real hook keeps it.
const refreshLotes = vi.hoisted(() => async () => {
  calls.order.push('lotes');
});
vi.mock('./useLotes', () => ({
  useLotes: () => ({ lotes: herd.lotes, refresh: refreshLotes }),
}));
vi.mock('../animals/useAnimals', () => ({
  useAnimals: () => ({ loading: false, animals: herd.animals }),
}));
vi.mock('./loteService', () => ({ moveAnimalsToLote: calls.move }));
vi.mock('../animals/animalService', () => ({
  invalidateAnimals: async () => {
    calls.order.push('invalidate');
    herd.reload?.();
  },
}));

import { BulkLoteAssignModal } from './BulkLoteAssignModal';

function open() {
  const onClose = vi.fn(() => calls.order.push('close'));
  const onComplete = vi.fn(() => calls.order.push('complete'));
  render(<BulkLoteAssignModal isOpen onClose={onClose} onComplete={onComplete} />);
  calls.order = [];
  return { onClose, onComplete };
}

beforeEach(() => {
  calls.order = [];
  calls.move.mockReset();
  herd.reload = null;
  herd.lotes = [
    { id: 'L1', nombre: 'Ordeño', color: '#3b82f6' },
    { id: 'L2', nombre: 'Secas', color: '#22c55e' },
  ];
  herd.animals = [
    { id: 'a1', code: 'AR-1', status: 'activo', animal_type: 'vacuno', current_lote_id: null },
    { id: 'a2', code: 'AR-2', status: 'activo', animal_type: 'bufalo', current_lote_id: 'L1' },
    { id: 'a3', code: 'AR-3', status: 'vendido', animal_type: 'vacuno', current_lote_id: null },
  ];
});

describe('BulkLoteAssignModal', () => {
  it('reads the lots and the herd again each time it opens, and not while closed', () => {
    const view = render(<BulkLoteAssignModal isOpen={false} onClose={vi.fn()} onComplete={vi.fn()} />);
    expect(calls.order).toEqual([]);
    view.rerender(<BulkLoteAssignModal isOpen onClose={vi.fn()} onComplete={vi.fn()} />);
    expect(calls.order).toEqual(['lotes', 'invalidate']);
  });

  it('lists only active animals and keeps a selection across filter changes', () => {
    open();
    expect(screen.getAllByTestId('bulk-row')).toHaveLength(2);
    expect(screen.queryByText('AR-3')).toBeNull();
    fireEvent.change(screen.getByLabelText('Filtrar por lote'), { target: { value: 'sin_lote' } });
    fireEvent.click(screen.getByText('Seleccionar todos (1)'));
    expect(screen.getByText('1 seleccionado')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Filtrar por lote'), { target: { value: 'all' } });
    expect(screen.getByText('Seleccionar todos (2)')).toBeTruthy();
    expect(screen.getByText('1 seleccionado')).toBeTruthy();
    fireEvent.click(screen.getAllByTestId('bulk-row')[1]);
    expect(screen.getByText('2 seleccionados')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Mover 2 animales' })).toBeTruthy();
  });

  it('moves to the chosen lot, then drops the animal lists, completes and closes', async () => {
    calls.move.mockResolvedValue({ moved: 1 });
    const { onClose } = open();
    fireEvent.click(screen.getAllByTestId('bulk-row')[0]);
    const move = screen.getByRole('button', { name: 'Mover 1 animal' }) as HTMLButtonElement;
    expect(move.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Lote destino'), { target: { value: 'L2' } });
    expect(move.disabled).toBe(false);
    await act(async () => fireEvent.click(move));
    expect(calls.move).toHaveBeenCalledWith(['a1'], 'L2');
    expect(calls.order).toEqual(['invalidate', 'complete', 'close']);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('stays open with its selection and says why when the server cannot be reached', async () => {
    calls.move.mockRejectedValue(new Error('Failed to fetch'));
    const { onClose } = open();
    fireEvent.click(screen.getAllByTestId('bulk-row')[0]);
    fireEvent.change(screen.getByLabelText('Lote destino'), { target: { value: 'L1' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Mover 1 animal' })));
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByText('1 seleccionado')).toBeTruthy();
    expect(screen.getByRole('alert').textContent).toBe(
      'No se movió ningún animal: no se pudo conectar con el servidor. Revisa la conexión e inténtalo de nuevo.',
    );
  });

  it.each([
    {
      fault: 'an animal that left the farm',
      refusal: { code: '42501', message: 'Uno o más animales no pertenecen a esta hacienda' },
      reload: () => (herd.animals = herd.animals.filter((a) => a.id !== 'a1')),
      alert:
        'No se movió ningún animal: Uno o más animales no pertenecen a esta hacienda. ' +
        'Se quitó de la selección 1 animal que ya no está activo en esta hacienda.',
      selectedAfter: '1 seleccionado',
      targetAfter: 'L2',
    },
    {
      fault: 'a lot that is gone',
      refusal: { code: '23503', message: 'El lote indicado ya no existe' },
      reload: () => (herd.lotes = herd.lotes.filter((l) => l.id !== 'L2')),
      alert: 'No se movió ningún animal: El lote indicado ya no existe.',
      selectedAfter: '2 seleccionados',
      targetAfter: '',
    },
  ])('shows the reason of a refused move and drops $fault', async (c) => {
    calls.move.mockRejectedValue(c.refusal);
    const { onClose } = open();
    // The database changes after the dialog opened and read the herd.
    herd.reload = c.reload;
    fireEvent.click(screen.getByText('Seleccionar todos (2)'));
    fireEvent.change(screen.getByLabelText('Lote destino'), { target: { value: 'L2' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Mover 2 animales' })));
    expect(calls.order).toEqual(['invalidate', 'lotes']);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('alert').textContent).toBe(c.alert);
    expect(screen.getByText(c.selectedAfter)).toBeTruthy();
    expect((screen.getByLabelText('Lote destino') as HTMLSelectElement).value).toBe(c.targetAfter);
  });
});
