import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { AnimalIdentityCell } from './AnimalIdentityCell';

describe('AnimalIdentityCell', () => {
  it('does not repeat a name equal to the code and shows one line without extras', () => {
    const { container } = render(<AnimalIdentityCell code="AR-1" displayName="AR-1" />);
    expect(container.textContent).toBe('AR-1');
  });

  it('shows chip, practical code and the placeholder badge with its hint', () => {
    const { container } = render(
      <AnimalIdentityCell code="AR-1" displayName="Rosa" chipCode="900" practicalCode="P1" isPlaceholder />,
    );
    expect(container.textContent).toBe('AR-1 · RosaPlaceholderChip 900Práctico P1');
    expect(screen.getByText('Placeholder').getAttribute('title')).toBe(
      'Ficha auto-creada por genealogía — completar sus datos o fusionarla con la ficha real',
    );
  });
});
