import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { AnimalCombobox } from './AnimalCombobox';
import type { AnimalCandidate } from './candidateRules';

const cow = (code: string): AnimalCandidate => ({
  id: `id-${code}`,
  code,
  display_name: null,
  chip_code: null,
  practical_code: null,
  sex: 'hembra',
  animal_type: 'vacuno',
  origin: code === 'P-1' ? 'placeholder' : null,
});

function Harness(props: { onSelect?: (c: AnimalCandidate) => void; onCreate?: (t: string) => void }) {
  const [value, setValue] = useState('');
  return (
    <div>
      <span>fuera</span>
      <AnimalCombobox
        value={value}
        candidates={[cow('V-1'), cow('V-2'), cow('P-1')]}
        onTextChange={setValue}
        onSelectExisting={props.onSelect ?? (() => {})}
        onCreateNew={props.onCreate}
        createLabel="Crear nueva madre"
        ariaLabel="Madre"
      />
    </div>
  );
}

const field = () => screen.getByRole('combobox', { name: 'Madre' });
const options = () => screen.queryAllByRole('option').map((o) => o.textContent);

describe('AnimalCombobox', () => {
  it('walks the entries with the arrows and chooses with Enter; the create entry comes last', () => {
    const onCreate = vi.fn();
    const onSelect = vi.fn();
    render(<Harness onSelect={onSelect} onCreate={onCreate} />);
    fireEvent.change(field(), { target: { value: 'v' } });
    expect(options()).toEqual(['V-1', 'V-2', 'Crear nueva madrev']);
    fireEvent.keyDown(field(), { key: 'ArrowDown' });
    fireEvent.keyDown(field(), { key: 'ArrowDown' });
    fireEvent.keyDown(field(), { key: 'ArrowDown' });
    fireEvent.keyDown(field(), { key: 'ArrowUp' });
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(onSelect).toHaveBeenCalledWith(expect.objectContaining({ code: 'V-2' }));
    expect(options()).toEqual([]);
  });

  it('opens with ArrowDown only, closes with Escape, and Enter without entries does nothing', () => {
    const onCreate = vi.fn();
    render(<Harness onCreate={onCreate} />);
    fireEvent.change(field(), { target: { value: 'v-1' } });
    fireEvent.keyDown(field(), { key: 'Escape' });
    expect(options()).toEqual([]);
    expect((field() as HTMLInputElement).value).toBe('v-1');
    fireEvent.keyDown(field(), { key: 'ArrowDown' });
    expect(options()).toEqual(['V-1']);
    fireEvent.change(field(), { target: { value: '' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(onCreate).not.toHaveBeenCalled();
  });

  it('chooses on the mouse press, flags placeholders, and a press outside closes it', () => {
    const onCreate = vi.fn();
    render(<Harness onCreate={onCreate} />);
    fireEvent.change(field(), { target: { value: 'p-' } });
    expect(screen.getByText('Placeholder').title).toBe(
      'Ficha auto-creada por genealogía — completar o fusionar',
    );
    fireEvent.mouseDown(screen.getByText('fuera'));
    expect(options()).toEqual([]);
    fireEvent.change(field(), { target: { value: 'nueva' } });
    fireEvent.mouseDown(screen.getByRole('option'));
    expect(onCreate).toHaveBeenCalledWith('nueva');
  });
});
