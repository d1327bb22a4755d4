import { fireEvent, render, screen } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import type { CebaAnimal } from '../services/cebaTypes';
import { CebaMassWeighingForm } from './CebaMassWeighingForm';

const animal = (id: string, tag: string) =>
  ({
    id,
    tag_number: tag,
    chip_code: null,
    practical_code: null,
    entry_weight: 200,
    current_weight: 200,
    status: 'activo',
  }) as unknown as CebaAnimal;

it.each(['0', '0.0'])(
  'a typed weight of %s is refused at its row and nothing is saved until mended',
  (bad) => {
    const onSave = vi.fn(async () => {});
    render(
      <CebaMassWeighingForm
        loteName="Norte"
        animals={[animal('a1', '10'), animal('a2', '11')]}
        onClose={() => {}}
        onSave={onSave}
      />,
    );
    fireEvent.change(screen.getByLabelText('Nuevo peso 10'), { target: { value: bad } });
    fireEvent.change(screen.getByLabelText('Nuevo peso 11'), { target: { value: '320' } });
    fireEvent.click(screen.getByRole('button', { name: /^Guardar/ }));

    expect(onSave).not.toHaveBeenCalled();
    expect(screen.getByRole('alert').textContent).toMatch(/no se guardó ningún pesaje/);
    expect(screen.getByLabelText('Nuevo peso 10').getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByLabelText('Nuevo peso 11').getAttribute('aria-invalid')).toBe('false');

    fireEvent.change(screen.getByLabelText('Nuevo peso 10'), { target: { value: '310' } });
    fireEvent.click(screen.getByRole('button', { name: /^Guardar/ }));
    expect(onSave).toHaveBeenCalledWith([
      expect.objectContaining({ animal_id: 'a1', weight: 310 }),
      expect.objectContaining({ animal_id: 'a2', weight: 320 }),
    ]);
  },
);
