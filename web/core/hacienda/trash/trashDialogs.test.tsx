import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { HaciendaContext, type HaciendaContextValue } from '../haciendaContext';
import type { HaciendaDeletePreview, HaciendaTrashItem } from '../haciendaTypes';
import { HaciendaDeleteDialog } from './HaciendaDeleteDialog';
import { HaciendaTrashPanel } from './HaciendaTrashPanel';

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const confirmButton = () => screen.getByRole('button', { name: /mover a la papelera/i }) as HTMLButtonElement;
const typeName = (text: string) =>
  fireEvent.change(screen.getByLabelText('Para confirmar, escribe el nombre exacto de la hacienda:'), {
    target: { value: text },
  });

it('the deletion dialog shows only the newest preview, and deletes once the exact name is typed', async () => {
  const first = deferred<HaciendaDeletePreview>();
  const second = deferred<HaciendaDeletePreview>();
  const previews = [first, second];
  const previewFn = vi.fn(() => previews.shift()!.promise);
  const onConfirm = vi.fn(() => Promise.reject(new Error('')));
  const props = { nombre: 'La Esperanza', onConfirm, onCancel: () => {} };
  const { rerender } = render(<HaciendaDeleteDialog haciendaId="a" previewFn={previewFn} {...props} />);
  expect(screen.getByText('Calculando datos a mover a la papelera...')).not.toBeNull();
  rerender(<HaciendaDeleteDialog haciendaId="b" previewFn={previewFn} {...props} />);

  await act(async () => second.resolve({ animals: 3, sales: 12, buyers: 1 }));
  await act(async () => first.resolve({ animals: 999 }));
  expect(screen.getByText('Se moverá a la papelera:')).not.toBeNull();
  expect(screen.queryByText('999')).toBeNull();
  const rows = screen.getAllByRole('row').map((r) => r.textContent);
  expect(rows).toEqual(['ventas12', 'animales3', 'compradores1', 'Total de filas16']);

  typeName('la esperanza');
  expect(confirmButton().disabled).toBe(true);
  typeName('  La Esperanza ');
  expect(confirmButton().disabled).toBe(false);
  fireEvent.click(confirmButton());
  // A failure without a message gets the fallback text and the dialog can be used again.
  expect((await screen.findByRole('alert')).textContent).toBe('Error al eliminar');
  expect(confirmButton().disabled).toBe(false);
  expect(onConfirm).toHaveBeenCalledTimes(1);
});

it('an empty or failed preview does not block the deletion', async () => {
  render(
    <HaciendaDeleteDialog
      haciendaId="a"
      nombre="Casa"
      previewFn={() => Promise.reject(new Error('sin conexión'))}
      onConfirm={async () => {}}
      onCancel={() => {}}
    />,
  );
  expect((await screen.findByRole('alert')).textContent).toBe('sin conexión');
  expect(screen.getByText('Esta hacienda no tiene datos asociados.')).not.toBeNull();
  typeName('Casa');
  expect(confirmButton().disabled).toBe(false);
});

const item: HaciendaTrashItem = {
  hacienda_id: 'h1',
  nombre: 'Lejos',
  deleted_at: '2026-12-01T13:05:00Z',
  row_count: 1234,
  days_remaining: 16,
};

function renderPanel(value: Partial<HaciendaContextValue>, onChange = vi.fn()) {
  render(
    <HaciendaContext.Provider value={value as HaciendaContextValue}>
      <HaciendaTrashPanel onChange={onChange} />
    </HaciendaContext.Provider>,
  );
  return onChange;
}

it('a refused restore shows the server reason and neither reloads nor reports a change', async () => {
  const listHaciendaTrash = vi.fn(async () => [item]);
  const onChange = renderPanel({
    listHaciendaTrash,
    restoreHaciendaCascade: async () => ({ success: false, message: 'códigos en uso: V-9' }),
  });
  expect(await screen.findByText('Lejos')).not.toBeNull();
  expect(screen.getByText('16 días restantes')).not.toBeNull();
  expect(screen.getByText(`${(1234).toLocaleString()} filas principales`)).not.toBeNull();
  fireEvent.click(screen.getByRole('button', { name: 'Restaurar' }));
  expect((await screen.findByRole('alert')).textContent).toBe('códigos en uso: V-9');
  expect(listHaciendaTrash).toHaveBeenCalledTimes(1);
  expect(onChange).not.toHaveBeenCalled();
});

it('a failed purge keeps its dialog open and the card usable; a good one reloads the trash', async () => {
  const listHaciendaTrash = vi.fn().mockResolvedValueOnce([item]).mockResolvedValue([]);
  const purgeHaciendaCascade = vi
    .fn()
    .mockRejectedValueOnce(new Error(''))
    .mockResolvedValue({ success: true });
  const onChange = renderPanel({ listHaciendaTrash, purgeHaciendaCascade });
  fireEvent.click(await screen.findByRole('button', { name: 'Borrar ya' }));
  const purgeButton = () =>
    screen.getByRole('button', { name: 'Sí, borrar permanentemente' }) as HTMLButtonElement;
  expect(purgeButton().disabled).toBe(true);
  typeName('Lejos');
  fireEvent.click(purgeButton());
  expect((await screen.findByRole('alert')).textContent).toBe('Error al purgar');
  expect(screen.getByText('Borrar permanentemente')).not.toBeNull();
  await waitFor(() => expect(purgeButton().disabled).toBe(false));

  fireEvent.click(purgeButton());
  expect(await screen.findByText('La papelera está vacía.')).not.toBeNull();
  expect(screen.queryByText('Borrar permanentemente')).toBeNull();
  expect(onChange).toHaveBeenCalledTimes(1);
});
