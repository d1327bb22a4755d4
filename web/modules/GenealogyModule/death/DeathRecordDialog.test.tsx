import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DeathRecordDialog, type DeathDetails } from './DeathRecordDialog';

// A farm in Caracas, four hours behind UTC.
process.env.TZ = 'America/Caracas';

function Screen({
  onRegister,
  birthDate,
}: {
  onRegister: (details: DeathDetails) => Promise<void>;
  birthDate?: string;
}) {
  const [target, setTarget] = useState<string | null>(null);
  return (
    <div>
      <button onClick={() => setTarget('V-1')}>abrir V-1</button>
      <button onClick={() => setTarget('V-2')}>abrir V-2</button>
      <DeathRecordDialog
        isOpen={target !== null}
        onClose={() => setTarget(null)}
        animalCode={target ?? ''}
        birthDate={birthDate}
        onRegister={onRegister}
      />
    </div>
  );
}

const submit = () => screen.getByRole('button', { name: /Registrar Muerte|Registrando/ });

afterEach(() => vi.useRealTimers());

describe('DeathRecordDialog', () => {
  it("opens on today's local date with no cause, and keeps a cancelled entry for the next animal", () => {
    // 21:30 in UTC−4 is already the next day in UTC.
    vi.useFakeTimers({ now: new Date(2025, 2, 7, 21, 30), toFake: ['Date'] });
    expect(new Date().toISOString().slice(0, 10)).toBe('2025-03-08');
    render(<Screen onRegister={vi.fn()} />);
    fireEvent.click(screen.getByText('abrir V-1'));
    expect((screen.getByLabelText(/Fecha de fallecimiento/) as HTMLInputElement).value).toBe('2025-03-07');
    expect((submit() as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText(/Causa de muerte/), { target: { value: 'Accidente' } });
    fireEvent.click(screen.getByRole('button', { name: 'Cancelar' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByText('abrir V-2'));
    expect(screen.getByText('V-2')).toBeTruthy();
    expect((screen.getByLabelText(/Causa de muerte/) as HTMLSelectElement).value).toBe('Accidente');
  });

  it('sends date, cause and notes once, then starts afresh', async () => {
    let finish: () => void = () => {};
    const onRegister = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    render(<Screen onRegister={onRegister} />);
    fireEvent.click(screen.getByText('abrir V-1'));
    fireEvent.change(screen.getByLabelText(/Causa de muerte/), { target: { value: 'Otra' } });
    fireEvent.click(submit());
    expect(submit().textContent).toBe('Registrando...');
    fireEvent.click(submit());
    await act(async () => finish());
    expect(onRegister).toHaveBeenCalledTimes(1);
    expect(onRegister).toHaveBeenCalledWith(expect.objectContaining({ cause: 'Otra', notes: '' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByText('abrir V-1'));
    expect((screen.getByLabelText(/Causa de muerte/) as HTMLSelectElement).value).toBe('');
  });

  it('refuses a death before the birth at its field, sends nothing and keeps what was typed', () => {
    vi.useFakeTimers({ now: new Date(2026, 11, 18, 10, 0), toFake: ['Date'] });
    const onRegister = vi.fn(async () => {});
    render(<Screen onRegister={onRegister} birthDate="2026-12-11" />);
    fireEvent.click(screen.getByText('abrir V-1'));
    const date = screen.getByLabelText(/Fecha de fallecimiento/) as HTMLInputElement;
    fireEvent.change(date, { target: { value: '2026-12-01' } });
    fireEvent.change(screen.getByLabelText(/Causa de muerte/), { target: { value: 'Enfermedad' } });
    fireEvent.click(submit());
    expect(screen.getByRole('alert').textContent).toBe(
      'La fecha de la muerte (01/12/2026) es anterior al nacimiento del animal (11/12/2026).',
    );
    expect(date.getAttribute('aria-invalid')).toBe('true');
    expect(onRegister).not.toHaveBeenCalled();
    expect(date.value).toBe('2026-12-01');
    expect((screen.getByLabelText(/Causa de muerte/) as HTMLSelectElement).value).toBe('Enfermedad');
  });

  it("keeps the dialog and its values open under the database's refusal", async () => {
    const onRegister = vi.fn(() =>
      Promise.reject({
        code: '23514',
        message: 'La fecha de la muerte (10/12/2026) es anterior al pesaje del 15/12/2026.',
      }),
    );
    render(<Screen onRegister={onRegister} />);
    fireEvent.click(screen.getByText('abrir V-1'));
    fireEvent.change(screen.getByLabelText(/Fecha de fallecimiento/), { target: { value: '2025-12-10' } });
    fireEvent.change(screen.getByLabelText(/Causa de muerte/), { target: { value: 'Accidente' } });
    fireEvent.change(screen.getByLabelText(/Observaciones/), { target: { value: 'En el potrero 3' } });
    await act(async () => fireEvent.click(submit()));
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(screen.getByRole('alert').textContent).toBe(
      'La fecha de la muerte (10/12/2026) es anterior al pesaje del 15/12/2026.',
    );
    expect((screen.getByLabelText(/Fecha de fallecimiento/) as HTMLInputElement).value).toBe('2025-12-10');
    expect((screen.getByLabelText(/Observaciones/) as HTMLTextAreaElement).value).toBe('En el potrero 3');
    expect((submit() as HTMLButtonElement).disabled).toBe(false);
  });
});
