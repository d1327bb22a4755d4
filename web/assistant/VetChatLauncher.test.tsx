import { act, fireEvent, render, screen } from '@testing-library/react';
import { expect, it, vi } from 'vitest';

const mounts = vi.hoisted(() => ({ count: 0 }));
vi.mock('./VetChatDialog', async () => {
  const { useEffect } = await import('react');
  return {
    VetChatDialog: ({ isOpen, onClose }: { isOpen: boolean; onClose: () => void }) => {
      useEffect(() => {
        mounts.count += 1;
      }, []);
      return isOpen ? (
        <div role="dialog" aria-label="Asistente">
          <button type="button" onClick={onClose}>
            Cerrar
          </button>
        </div>
      ) : null;
    },
  };
});

const { VetChatLauncher } = await import('./VetChatLauncher');

it('opens the dialog on a click and keeps the one dialog, and its conversation, across a close', async () => {
  render(<VetChatLauncher />);
  await act(async () => {});
  expect(screen.queryByRole('dialog')).toBeNull();
  fireEvent.click(screen.getByRole('button', { name: 'Asistente Veterinario IA' }));
  expect(screen.getByRole('dialog', { name: 'Asistente' })).not.toBeNull();
  fireEvent.click(screen.getByRole('button', { name: 'Cerrar' }));
  expect(screen.queryByRole('dialog')).toBeNull();
  fireEvent.click(screen.getByRole('button', { name: 'Asistente Veterinario IA' }));
  expect(screen.getByRole('dialog', { name: 'Asistente' })).not.toBeNull();
  expect(mounts.count).toBe(1);
});
