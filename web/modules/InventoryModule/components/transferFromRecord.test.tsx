import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { Modal } from '@/ui/dialogs';

vi.mock('@/core/hacienda/useHacienda', () => ({
  useHacienda: () => ({
    activeHaciendaId: 'h1',
    haciendas: [
      { id: 'h1', nombre: 'La Esperanza' },
      { id: 'h2', nombre: 'El Vecino' },
    ],
  }),
}));
vi.mock('@/core/animals/useAnimals', () => ({
  useAnimals: () => ({
    animals: [{ id: 'a1', code: 'V-10', status: 'activo', sex: 'hembra', current_lote: null }],
    loading: false,
  }),
}));
vi.mock('@/core/animals/animalService', () => ({ invalidateAnimals: vi.fn(async () => {}) }));
vi.mock('@/core/lotes/loteService', () => ({ listLotesOfHacienda: vi.fn(async () => []) }));
vi.mock('../services/transferService', () => ({ transferAnimals: vi.fn() }));

import { TransferAnimalModal } from './TransferAnimalModal';

beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'getClientRects').mockImplementation(() => [{}] as unknown as DOMRectList);
});
afterEach(() => vi.restoreAllMocks());

/** The animal record (a dialog) with its "Mover a otra finca" dialog opened from it. */
function RecordWithTransfer({ onCloseRecord }: { onCloseRecord: () => void }) {
  const [moving, setMoving] = useState(false);
  return (
    <Modal isOpen onClose={onCloseRecord} labelledBy="record-title">
      <h2 id="record-title">Ficha V-10</h2>
      <button type="button" onClick={() => setMoving(true)}>
        Mover a otra finca
      </button>
      {moving && (
        <TransferAnimalModal
          isOpen
          onClose={() => setMoving(false)}
          onComplete={vi.fn()}
          preselectedAnimalId="a1"
        />
      )}
    </Modal>
  );
}

it('Escape closes the transfer opened from the animal record, and only then the record', () => {
  const onCloseRecord = vi.fn();
  render(<RecordWithTransfer onCloseRecord={onCloseRecord} />);
  fireEvent.click(screen.getByRole('button', { name: 'Mover a otra finca' }));
  expect(screen.getByRole('dialog', { name: /Transferir/ })).toBeTruthy();

  act(() => void fireEvent.keyDown(document, { key: 'Escape' }));
  expect(screen.queryByRole('dialog', { name: /Transferir/ })).toBeNull();
  expect(onCloseRecord).not.toHaveBeenCalled();

  act(() => void fireEvent.keyDown(document, { key: 'Escape' }));
  expect(onCloseRecord).toHaveBeenCalledOnce();
});
