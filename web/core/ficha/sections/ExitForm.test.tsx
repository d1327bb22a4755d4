import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ExitForm } from './ExitForm';

afterEach(() => vi.useRealTimers());

function renderForm(exitAnimals: () => Promise<unknown>) {
  const onDone = vi.fn();
  render(
    <ExitForm
      animalId="t11"
      birthDate="2026-12-11"
      exitAnimals={exitAnimals as never}
      onClose={() => {}}
      onDone={onDone}
    />,
  );
  fireEvent.click(screen.getByRole('button', { name: 'Muerte' }));
  fireEvent.change(screen.getByLabelText('Causa'), { target: { value: 'Diarrea' } });
  return onDone;
}

const date = () => screen.getByLabelText('Fecha') as HTMLInputElement;
const confirm = () =>
  act(async () => fireEvent.click(screen.getByRole('button', { name: 'Confirmar baja' })));

describe("the record's exit form", () => {
  it('offers only the days of the life and refuses a death before the birth at the date, sending nothing', async () => {
    vi.useFakeTimers({ now: new Date(2026, 11, 18, 9, 0), toFake: ['Date'] });
    const exitAnimals = vi.fn(async () => ({}));
    renderForm(exitAnimals);
    expect([date().min, date().max]).toEqual(['2026-12-11', '2026-12-18']);
    fireEvent.change(date(), { target: { value: '2026-12-01' } });
    await confirm();
    expect(screen.getByRole('alert').textContent).toBe(
      'La fecha de la muerte (01/12/2026) es anterior al nacimiento del animal (11/12/2026).',
    );
    expect(date().getAttribute('aria-invalid')).toBe('true');
    expect(exitAnimals).not.toHaveBeenCalled();
    expect((screen.getByLabelText('Causa') as HTMLInputElement).value).toBe('Diarrea');
    // Mending the date clears the message.
    fireEvent.change(date(), { target: { value: '2026-12-12' } });
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it("shows the database's refusal of the date at the date, and keeps the form", async () => {
    vi.useFakeTimers({ now: new Date(2026, 11, 18, 9, 0), toFake: ['Date'] });
    const onDone = renderForm(() =>
      Promise.reject({
        code: '23514',
        message: 'La fecha de la muerte (12/12/2026) es anterior al pesaje del 15/12/2026.',
      }),
    );
    fireEvent.change(date(), { target: { value: '2026-12-12' } });
    await confirm();
    expect(screen.getByRole('alert').id).toBe('ficha-exit-date-error');
    expect(screen.getByRole('alert').textContent).toBe(
      'La fecha de la muerte (12/12/2026) es anterior al pesaje del 15/12/2026.',
    );
    expect(onDone).not.toHaveBeenCalled();
    expect(date().value).toBe('2026-12-12');
  });
});
