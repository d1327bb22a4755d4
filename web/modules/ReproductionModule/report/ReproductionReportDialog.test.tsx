import { fireEvent, render, screen } from '@testing-library/react';
import { expect, it, vi } from 'vitest';

vi.mock('@/core/supabase', () => ({ supabase: {} }));

const { ReproductionReportDialog } = await import('./ReproductionReportDialog');

it('with no cycles says so in a dialog that Escape and "Entendido" close, focus kept inside', async () => {
  const onClose = vi.fn();
  render(<ReproductionReportDialog items={[]} onClose={onClose} />);
  const dialog = await screen.findByRole('dialog', { name: 'Sin ciclos para exportar' });
  const understood = screen.getByRole('button', { name: 'Entendido' });
  await vi.waitFor(() => expect(dialog.contains(document.activeElement)).toBe(true));
  fireEvent.keyDown(document, { key: 'Escape' });
  expect(onClose).toHaveBeenCalledTimes(1);
  fireEvent.click(understood);
  expect(onClose).toHaveBeenCalledTimes(2);
});
