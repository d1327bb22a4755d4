import { render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { WeighingEntry } from '../weighings';
import { PesajeSection } from './PesajeSection';

const history = vi.hoisted(() => ({ entries: [] as WeighingEntry[] }));
vi.mock('../fichaService', () => ({ loadWeighingHistory: async () => history.entries }));

const entry = (date: string, weight: number): WeighingEntry => ({
  id: date,
  date,
  weight,
  body_condition: null,
  source: 'ceba',
  notes: null,
});

describe('the weight trend of the animal record', () => {
  it.each([
    ['steady', 300.1, 'Estable', '0.000 kg/d', ''],
    ['rising', 310.1, 'Subiendo', '1.000 kg/d', 'text-semantic-success'],
    ['falling', 290.1, 'Bajando', '-1.000 kg/d', 'text-semantic-danger'],
  ])('marks a %s weight as such', async (_name, newest, mark, gain, tone) => {
    history.entries = [entry('2025-03-11', newest), entry('2025-03-01', 300.1)];
    render(<PesajeSection animalId="a" refresh={() => {}} />);
    expect(await screen.findByLabelText(mark)).toBeTruthy();
    expect(screen.queryAllByLabelText(/Estable|Subiendo|Bajando/)).toHaveLength(1);
    const figure = screen.getByText(gain);
    expect(figure.className.includes('text-semantic')).toBe(tone !== '');
    if (tone) expect(figure.className).toContain(tone);
  });
});

describe('the weighing history of the animal record', () => {
  it('lists every weighing of a history longer than one screen, oldest last', async () => {
    const day = (i: number) => new Date(Date.UTC(2024, 0, 1 + i)).toISOString().slice(0, 10);
    history.entries = Array.from({ length: 120 }, (_, i) => entry(day(119 - i), 419.5 - i));
    render(<PesajeSection animalId="a" refresh={() => {}} />);
    await waitFor(() => expect(screen.getAllByRole('listitem')).toHaveLength(120));
    expect(screen.getAllByRole('listitem').at(-1)!.textContent).toBe('300.5 kg01 ene. 2024');
  });
});
