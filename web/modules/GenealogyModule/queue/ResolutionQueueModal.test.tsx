import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { GenealogyQueueItem } from '../services/genealogyService';

const service = vi.hoisted(() => ({
  loadGenealogyQueue: vi.fn(),
  resolveGenealogyReference: vi.fn(),
}));
vi.mock('../services/genealogyService', () => service);
vi.mock('@/core/animals/animalService', () => ({ invalidateAnimals: vi.fn(async () => {}) }));
vi.mock('../parentPicker/useBreedingCandidates', () => ({
  useBreedingCandidates: () => ({
    females: [{ id: 'f1', code: 'Vaca 1', display_name: 'Lola', sex: 'hembra' }],
    males: [{ id: 'm1', code: 'Toro 1', display_name: null, sex: 'macho' }],
    loading: false,
    reload: vi.fn(),
  }),
}));

import { ResolutionQueueModal } from './ResolutionQueueModal';

const item = (id: string, relation_type: string, raw_reference: string): GenealogyQueueItem => ({
  id,
  birth_id: 'b1',
  relation_type,
  raw_reference,
  status: 'pending',
  candidate_animal_ids: [],
  notes: null,
  created_at: '2025-01-01',
  birth: { child_code: 'C-1', date: '2025-01-01' },
});

beforeEach(() => {
  service.loadGenealogyQueue.mockReset();
  service.resolveGenealogyReference.mockReset();
});

function open(onChanged = vi.fn(), showSuccess = vi.fn(), showError = vi.fn()) {
  render(
    <ResolutionQueueModal
      isOpen
      onClose={() => {}}
      onChanged={onChanged}
      showSuccess={showSuccess}
      showError={showError}
    />,
  );
  return { onChanged, showSuccess, showError };
}

describe('ResolutionQueueModal', () => {
  it('offers both sexes for a calf, links only a chosen animal, and counts down to none', async () => {
    service.loadGenealogyQueue.mockResolvedValue([
      item('q1', 'child', 'Cría 9'),
      item('q2', 'father', 'Toro X'),
    ]);
    service.resolveGenealogyReference.mockResolvedValue({});
    const { onChanged, showSuccess } = open();
    await screen.findByText('2 pendientes');
    expect(onChanged).toHaveBeenCalledWith(2);
    expect(screen.getAllByText('Parto 2025-01-01 · cría C-1')).toHaveLength(2);

    const field = screen.getByRole('combobox', { name: 'Animal para Cría 9' });
    fireEvent.change(field, { target: { value: 'o' } });
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Vaca 1 · Lola', 'Toro 1']);
    const link = screen.getAllByRole('button', { name: 'Vincular' })[0] as HTMLButtonElement;
    expect(link.disabled).toBe(true);
    fireEvent.mouseDown(screen.getAllByRole('option')[1]);
    expect((field as HTMLInputElement).value).toBe('Toro 1');
    await act(async () => fireEvent.click(link));
    expect(service.resolveGenealogyReference).toHaveBeenCalledWith('q1', 'm1');
    expect(showSuccess).toHaveBeenCalledWith('Cría vinculada');
    expect(onChanged).toHaveBeenLastCalledWith(1);

    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Descartar' })));
    expect(service.resolveGenealogyReference).toHaveBeenLastCalledWith('q2', null);
    expect(showSuccess).toHaveBeenLastCalledWith('Referencia descartada');
    expect(screen.getByText('Sin referencias pendientes')).toBeTruthy();
    expect(onChanged).toHaveBeenLastCalledWith(0);
  });

  it('runs one link or discard at a time, and keeps the item when the call fails', async () => {
    service.loadGenealogyQueue.mockResolvedValue([
      item('q1', 'mother', 'M-9'),
      item('q2', 'father', 'Toro X'),
    ]);
    let fail: (error: Error) => void = () => {};
    service.resolveGenealogyReference.mockImplementationOnce(
      () => new Promise((_, reject) => (fail = reject)),
    );
    const { showError } = open();
    await screen.findByText('2 pendientes');
    const discards = screen.getAllByRole('button', { name: 'Descartar' });
    fireEvent.click(discards[0]);
    fireEvent.click(discards[1]);
    expect(service.resolveGenealogyReference).toHaveBeenCalledTimes(1);
    await act(async () => fail(new Error('Esta referencia ya no está pendiente.')));
    await waitFor(() => expect(showError).toHaveBeenCalledWith('Esta referencia ya no está pendiente.'));
    expect(screen.getByText('2 pendientes')).toBeTruthy();
  });
});
