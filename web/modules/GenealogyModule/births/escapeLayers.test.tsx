import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { emptyBirthForm } from './birthForm';

const candidates = vi.hoisted(() => ({
  females: [{ id: 'f1', code: 'V-10', display_name: 'Lola', sex: 'hembra' }],
  males: [{ id: 'm1', code: 'T-1', display_name: 'Toro', sex: 'macho' }],
}));
vi.mock('../parentPicker/useBreedingCandidates', () => ({
  useBreedingCandidates: () => ({ ...candidates, loading: false, reload: vi.fn(async () => {}) }),
}));
vi.mock('../services/genealogyService', () => ({
  loadGenealogyQueue: vi.fn(async () => [
    {
      id: 'q1',
      birth_id: 'b1',
      relation_type: 'mother',
      raw_reference: 'Vaca vieja',
      status: 'pending',
      candidate_animal_ids: [],
      notes: null,
      created_at: '2025-01-01',
      birth: { child_code: 'C-1', date: '2025-01-01' },
    },
  ]),
  resolveGenealogyReference: vi.fn(),
  registerGenealogyBirth: vi.fn(),
}));
vi.mock('@/core/hacienda/useHacienda', () => ({ useHacienda: () => ({ activeHaciendaId: 'h1' }) }));
vi.mock('@/core/lotes/useLotes', () => ({
  useLotes: () => ({ lotes: [], loteNames: [], refresh: vi.fn() }),
}));
vi.mock('@/core/lotes/loteService', () => ({ createLote: vi.fn() }));
vi.mock('@/core/animals/animalService', () => ({
  findAnimalByIdentifiers: vi.fn(),
  invalidateAnimals: vi.fn(async () => {}),
}));
vi.mock('@/core/supabase', () => ({ supabase: { auth: { getUser: vi.fn() } } }));

import { BulkBirthEntryModal } from './BulkBirthEntryModal';
import { RegisterBirthModal } from './RegisterBirthModal';
import { ResolutionQueueModal } from '../queue/ResolutionQueueModal';

beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'getClientRects').mockImplementation(() => [{}] as unknown as DOMRectList);
});
afterEach(() => vi.restoreAllMocks());

function SingleBirth({ onClose }: { onClose: () => void }) {
  const [form, setForm] = useState(() => emptyBirthForm('2025-03-01'));
  return <RegisterBirthModal form={form} setForm={setForm} onRegister={() => {}} onClose={onClose} />;
}

/** Each dialog, the parent field whose suggestion list the case opens, and whether it holds typed rows. */
const DIALOGS = [
  {
    dialog: 'single birth',
    open: (onClose: () => void) => render(<SingleBirth onClose={onClose} />),
    field: () => screen.getByRole('combobox', { name: 'Madre' }),
    typedRows: false,
  },
  {
    dialog: 'bulk births',
    open: (onClose: () => void) =>
      render(<BulkBirthEntryModal isOpen onClose={onClose} onComplete={vi.fn()} />),
    field: () => screen.getByRole('combobox', { name: 'Madre fila 1' }),
    typedRows: true,
  },
  {
    dialog: 'pending references',
    open: (onClose: () => void) =>
      render(
        <ResolutionQueueModal
          isOpen
          onClose={onClose}
          onChanged={vi.fn()}
          showSuccess={vi.fn()}
          showError={vi.fn()}
        />,
      ),
    field: () => screen.getByRole('combobox', { name: 'Animal para Vaca vieja' }),
    typedRows: false,
  },
];

const escape = () => act(() => void fireEvent.keyDown(document.activeElement ?? document, { key: 'Escape' }));
const listOpen = () => screen.queryByRole('listbox') !== null;
const question = () => screen.queryByRole('dialog', { name: '¿Descartar lo escrito?' });

describe.each(DIALOGS)('Escape in the $dialog dialog', ({ open, field, typedRows }) => {
  it('closes the open suggestion list first, then the dialog (asking first when rows are typed)', async () => {
    const onClose = vi.fn();
    open(onClose);
    const input = await vi.waitFor(field);
    input.focus();
    fireEvent.change(input, { target: { value: 'V' } });
    expect(listOpen()).toBe(true);

    escape();
    expect(listOpen()).toBe(false);
    expect(onClose).not.toHaveBeenCalled();
    expect((input as HTMLInputElement).value).toBe('V');

    escape();
    if (typedRows) {
      expect(onClose).not.toHaveBeenCalled();
      expect(question()).not.toBeNull();
      escape(); // the question is the top layer now: it goes, the rows stay
      expect(question()).toBeNull();
      expect(onClose).not.toHaveBeenCalled();
      expect((input as HTMLInputElement).value).toBe('V');
      escape();
      fireEvent.click(screen.getByRole('button', { name: 'Descartar' }));
    }
    expect(onClose).toHaveBeenCalledOnce();
  });
});

it('the bulk births dialog asks on a click outside with typed rows, and keeps them on "Seguir editando"', async () => {
  const onClose = vi.fn();
  render(<BulkBirthEntryModal isOpen onClose={onClose} onComplete={vi.fn()} />);
  fireEvent.click(screen.getByTestId('modal-backdrop'));
  expect(onClose).toHaveBeenCalledOnce(); // nothing typed: it closes as it is

  onClose.mockClear();
  fireEvent.change(screen.getByRole('combobox', { name: 'Madre fila 1' }), { target: { value: 'V-10' } });
  fireEvent.click(screen.getByTestId('modal-backdrop'));
  fireEvent.click(screen.getByRole('button', { name: 'Seguir editando' }));
  expect(onClose).not.toHaveBeenCalled();
  expect((screen.getByRole('combobox', { name: 'Madre fila 1' }) as HTMLInputElement).value).toBe('V-10');
});
