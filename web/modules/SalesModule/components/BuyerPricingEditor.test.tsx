import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { BuyerPricingEditor } from './BuyerPricingEditor';

const entry = {
  vaca: [{ tipo: 'USD Tasa P2P', precio: 0.5, porcentaje: 100 }],
  bufala: [{ tipo: 'USD Efectivo', precio: 0.7, porcentaje: 100 }],
};

describe('the price editor', () => {
  it('refuses a negative price beside its row and saves nothing until it is put right', () => {
    const onSave = vi.fn(async () => {});
    render(<BuyerPricingEditor name="Lácteos" entry={entry} onSave={onSave} />);
    const [cowPrice] = screen.getAllByLabelText('Precio');
    fireEvent.change(cowPrice, { target: { value: '-0.01' } });
    expect(screen.getByRole('alert').textContent).toBe('El precio del tramo no puede ser negativo.');
    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    expect(onSave).not.toHaveBeenCalled();
    expect((cowPrice as HTMLInputElement).value).toBe('-0.01');

    fireEvent.change(cowPrice, { target: { value: '0' } });
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
    expect(onSave).toHaveBeenCalledWith({
      vaca: [{ tipo: 'USD Tasa P2P', precio: 0, porcentaje: 100 }],
      bufala: entry.bufala,
    });
  });
});
