import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ActiveLactation } from '../services/milkTypes';
import { MilkWeighingForm } from './MilkWeighingForm';

afterEach(() => vi.useRealTimers());

const luna: ActiveLactation = {
  id: 'l1',
  animal_id: 'a1',
  animal_code: 'V-100',
  animal_name: 'Luna',
  animal_type: 'vacuno',
  species: 'vacuno',
  calving_date: '2026-10-01',
  dry_off_date: null,
  dim: 78,
};

function renderForm(onSave: () => Promise<string | null>) {
  render(
    <MilkWeighingForm
      isOpen
      activeLactations={[luna]}
      preset={{ animalId: 'a1', code: 'V-100', lactationId: 'l1' }}
      onSave={onSave}
      onMissingAnimal={() => {}}
      onClose={() => {}}
    />,
  );
  fireEvent.change(screen.getByLabelText('AM (L)'), { target: { value: '8.5' } });
}

const date = () => screen.getByLabelText(/^Fecha/) as HTMLInputElement;
const save = () => act(async () => fireEvent.submit(date().form!));

describe('the milk weighing form', () => {
  it("refuses a weighing dated after the farm's today at its date, sending nothing", async () => {
    vi.useFakeTimers({ now: new Date(2026, 11, 18, 9, 0), toFake: ['Date'] });
    const onSave = vi.fn(async () => null);
    renderForm(onSave);
    fireEvent.change(date(), { target: { value: '2026-12-19' } });
    await save();
    expect(screen.getByRole('alert').textContent).toBe(
      'La fecha del pesaje de leche (19/12/2026) no puede ser posterior a hoy (18/12/2026).',
    );
    expect(onSave).not.toHaveBeenCalled();
    expect((screen.getByLabelText('AM (L)') as HTMLInputElement).value).toBe('8.5');
  });

  it("shows the database's refusal at the date when it is about the date, and in the form otherwise", async () => {
    vi.useFakeTimers({ now: new Date(2026, 11, 18, 9, 0), toFake: ['Date'] });
    const refusals = [
      'La fecha del pesaje de leche (02/06/2026) es anterior al nacimiento del animal (01/07/2026).',
      'El pesaje de leche debe ser mayor que cero: anota los litros de la mañana o de la tarde.',
    ];
    const onSave = vi.fn(async () => refusals.shift() ?? null);
    renderForm(onSave);
    fireEvent.change(date(), { target: { value: '2026-06-02' } });
    await save();
    expect(date().getAttribute('aria-invalid')).toBe('true');
    expect(screen.getByRole('alert').textContent).toBe(
      'La fecha del pesaje de leche (02/06/2026) es anterior al nacimiento del animal (01/07/2026).',
    );
    await save();
    expect(date().getAttribute('aria-invalid')).toBeNull();
    expect(screen.getByRole('alert').textContent).toBe(
      'El pesaje de leche debe ser mayor que cero: anota los litros de la mañana o de la tarde.',
    );
    expect(date().value).toBe('2026-06-02');
  });
});
