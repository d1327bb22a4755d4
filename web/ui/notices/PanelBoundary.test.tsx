import { render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { PanelBoundary } from './PanelBoundary';

function Plan({ bounds }: { bounds?: { minX: number } }) {
  return <p>Plano desde {bounds!.minX}</p>;
}

describe('a panel that cannot show its stored value', () => {
  it('says so in its place, keeps the rest of the screen, and shows again once the value changes', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const screenOf = (bounds?: { minX: number }) => (
      <div>
        <h2>Potreros</h2>
        <PanelBoundary what="el mapa" resetKey={bounds}>
          <Plan bounds={bounds} />
        </PanelBoundary>
      </div>
    );
    const { rerender } = render(screenOf(undefined));
    expect(screen.getByRole('alert').textContent).toMatch(/^No se puede mostrar el mapa: .+\. Lo demás/);
    expect(screen.getByRole('heading', { name: 'Potreros' })).toBeTruthy();
    rerender(screenOf({ minX: 4 }));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('Plano desde 4')).toBeTruthy();
  });
});
