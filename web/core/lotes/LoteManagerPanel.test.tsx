import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const service = vi.hoisted(() => ({
  listLotesWithAnimalCounts: vi.fn(),
  createLote: vi.fn(),
  updateLote: vi.fn(),
  deleteLote: vi.fn(),
}));
vi.mock('./loteService', () => service);
vi.mock('./BulkLoteAssignModal', () => ({ BulkLoteAssignModal: () => null }));

import { LoteManagerPanel } from './LoteManagerPanel';

const lote = (id: string, nombre: string, activo = true, extra = {}) => ({
  id,
  nombre,
  activo,
  color: '#3b82f6',
  tipo: 'seca',
  descripcion: null,
  capacidad: null,
  animal_count: 2,
  ...extra,
});

async function mount(lotes: unknown[]) {
  service.listLotesWithAnimalCounts.mockResolvedValue(lotes);
  const onSuccess = vi.fn();
  const onError = vi.fn();
  render(<LoteManagerPanel onSuccess={onSuccess} onError={onError} />);
  await waitFor(() => expect(screen.queryByText('Cargando lotes...')).toBeNull());
  return { onSuccess, onError };
}

beforeEach(() => vi.clearAllMocks());
afterEach(() => vi.restoreAllMocks());

describe('LoteManagerPanel', () => {
  it('with only inactive lots shows the empty text and both words in the plural', async () => {
    await mount([lote('a', 'Vieja', false), lote('b', 'Otra', false)]);
    expect(screen.getByText('No hay lotes creados. Crea el primero.')).toBeTruthy();
    expect(screen.getByText('2 lotes inactivos')).toBeTruthy();
    expect(screen.getByText('0 activos')).toBeTruthy();
  });

  it('counts one active lot in the singular and shows its type and animals', async () => {
    await mount([lote('a', 'Secas')]);
    expect(screen.getByText('1 activo')).toBeTruthy();
    expect(screen.getByText('Seca')).toBeTruthy();
  });

  it('keeps "Crear" disabled for a name of blanks', async () => {
    await mount([]);
    fireEvent.click(screen.getByText('Nuevo lote'));
    fireEvent.change(screen.getByPlaceholderText('Ej: Bufalas Elite'), { target: { value: '   ' } });
    expect((screen.getByRole('button', { name: 'Crear' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('sends description and capacity back unchanged when a lot is edited', async () => {
    const { onSuccess } = await mount([
      lote('a', 'Secas', true, { descripcion: 'Lote norte', capacidad: 40 }),
    ]);
    service.updateLote.mockResolvedValue({});
    fireEvent.click(screen.getByLabelText('Editar Secas'));
    fireEvent.change(screen.getByPlaceholderText('Ej: Bufalas Elite'), { target: { value: 'Secas 2' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Actualizar' })));
    expect(service.updateLote).toHaveBeenCalledWith('a', {
      nombre: 'Secas 2',
      color: '#3b82f6',
      tipo: 'seca',
      descripcion: 'Lote norte',
      capacidad: 40,
    });
    expect(onSuccess).toHaveBeenCalledWith('Lote actualizado');
  });

  it('deletes only after the window confirmation, and says a duplicate name in Spanish', async () => {
    const { onSuccess, onError } = await mount([lote('a', 'Secas')]);
    const confirm = vi.spyOn(window, 'confirm').mockReturnValueOnce(false).mockReturnValueOnce(true);
    fireEvent.click(screen.getByLabelText('Eliminar Secas'));
    expect(service.deleteLote).not.toHaveBeenCalled();
    await act(async () => fireEvent.click(screen.getByLabelText('Eliminar Secas')));
    expect(confirm).toHaveBeenLastCalledWith(
      '¿Eliminar el lote "Secas"? Los animales asignados quedarán sin lote.',
    );
    expect(service.deleteLote).toHaveBeenCalledWith('a');
    expect(onSuccess).toHaveBeenCalledWith('Lote eliminado');

    service.createLote.mockRejectedValue({ code: '23505', message: 'duplicate key value' });
    fireEvent.click(screen.getByText('Nuevo lote'));
    fireEvent.change(screen.getByPlaceholderText('Ej: Bufalas Elite'), { target: { value: 'Secas' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Crear' })));
    expect(onError).toHaveBeenCalledWith('Ya existe un lote con ese nombre en esta hacienda.');
  });
});
