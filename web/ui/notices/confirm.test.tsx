import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ConfirmModal } from './ConfirmModal';
import { useConfirm } from './useConfirm';

let ask: ReturnType<typeof useConfirm>['confirm'];
function Screen() {
  const { confirm, state } = useConfirm();
  ask = confirm;
  return <ConfirmModal {...state} />;
}

function open(request = { title: 'Borrar animal', message: 'No se puede deshacer.' }) {
  let answer!: Promise<boolean>;
  act(() => void (answer = ask(request)));
  return answer;
}

describe('confirmation', () => {
  it('answers true on confirm and draws the defaults', async () => {
    render(<Screen />);
    const answer = open({ title: 't', message: 'm', confirmText: '' } as never);
    expect(screen.getByRole('dialog').getAttribute('aria-labelledby')).toBe('confirm-title');
    fireEvent.click(screen.getByText('Eliminar'));
    await expect(answer).resolves.toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('answers false on Escape, and a click inside the panel does not close it', async () => {
    render(<Screen />);
    const answer = open();
    fireEvent.click(screen.getByText('No se puede deshacer.'));
    expect(screen.queryByRole('dialog')).not.toBeNull();
    fireEvent.keyDown(document, { key: 'Escape' });
    await expect(answer).resolves.toBe(false);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('answers false on a click on the backdrop', async () => {
    render(<Screen />);
    const answer = open();
    fireEvent.click(screen.getByRole('dialog'));
    await expect(answer).resolves.toBe(false);
  });

  it('a confirmation replaced by a newer one answers false; the newer one is shown', async () => {
    render(<Screen />);
    const first = open({ title: 'Primera', message: 'a' });
    const second = open({ title: 'Segunda', message: 'b' });
    await expect(first).resolves.toBe(false);
    expect(screen.getByText('Segunda')).not.toBeNull();
    fireEvent.click(screen.getByText('Eliminar'));
    await expect(second).resolves.toBe(true);
  });

  it.each([
    ['danger', 'bg-semantic-danger'],
    ['warning', 'bg-semantic-warning'],
    ['info', 'bg-accent'],
  ] as const)('fills the confirm button of a %s request with %s', (type, fill) => {
    render(<Screen />);
    open({ title: 't', message: 'm', confirmText: 'Sí', type } as never);
    expect(screen.getByText('Sí').className).toContain(fill);
  });
});
