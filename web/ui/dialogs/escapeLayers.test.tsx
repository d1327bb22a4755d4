import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { ConfirmModal } from '../notices/ConfirmModal';
import { useEscapeLayer } from './escapeLayers';
import { Modal } from './Modal';
import { Sheet } from './Sheet';

beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'getClientRects').mockImplementation(() => [{}] as unknown as DOMRectList);
});
afterEach(() => vi.restoreAllMocks());

const escape = () => act(() => void fireEvent.keyDown(document.activeElement ?? document, { key: 'Escape' }));

/** A drop-down list that is a layer while it shows. */
function List({ onClose }: { onClose: () => void }) {
  useEscapeLayer(true, onClose);
  return <ul role="listbox" aria-label="lista" />;
}

type Layer = 'modal' | 'sheet' | 'confirm' | 'list' | 'modal-no-esc';

/** Opens the layers one after another, as a user would, each from the one beneath. */
function Stack({ layers, closed }: { layers: Layer[]; closed: (name: string) => void }) {
  const [open, setOpen] = useState(layers.map(() => true));
  const close = (i: number) => {
    closed(`${layers[i]}${i}`);
    setOpen((o) => o.map((v, j) => (j === i ? false : v)));
  };
  const render = (i: number): React.ReactNode => {
    if (i >= layers.length || !open[i]) return null;
    const inner = render(i + 1);
    const kind = layers[i];
    if (kind === 'list') return <List onClose={() => close(i)} />;
    if (kind === 'confirm')
      return (
        <>
          <ConfirmModal isOpen title="¿Seguro?" message="m" onConfirm={() => {}} onCancel={() => close(i)} />
          {inner}
        </>
      );
    const Frame = kind === 'sheet' ? Sheet : Modal;
    return (
      <Frame isOpen onClose={() => close(i)} closeOnEsc={kind !== 'modal-no-esc'}>
        <p>{kind}</p>
        {inner}
      </Frame>
    );
  };
  return <>{render(0)}</>;
}

it.each<[string, Layer[], string[]]>([
  ['dialog', ['modal'], ['modal0']],
  ['list in a dialog', ['modal', 'list'], ['list1', 'modal0']],
  ['dialog over a dialog', ['modal', 'modal'], ['modal1', 'modal0']],
  [
    'confirmation over a dialog over the drawer',
    ['sheet', 'modal', 'confirm'],
    ['confirm2', 'modal1', 'sheet0'],
  ],
  ['list in a dialog over a dialog', ['modal', 'modal', 'list'], ['list2', 'modal1', 'modal0']],
  ['a dialog Escape may not close keeps the key from the one beneath', ['modal', 'modal-no-esc'], []],
])('%s: each Escape closes only the top layer', (_name, layers, order) => {
  const closed = vi.fn();
  render(<Stack layers={layers} closed={closed} />);
  for (let i = 0; i < layers.length; i++) escape();
  expect(closed.mock.calls.map((c) => c[0])).toEqual(order);
});

it('an inline field that handles Escape itself keeps it from the dialog', () => {
  const onClose = vi.fn();
  render(
    <Modal isOpen onClose={onClose}>
      <input aria-label="nota" onKeyDown={(e) => e.key === 'Escape' && e.preventDefault()} />
    </Modal>,
  );
  fireEvent.keyDown(screen.getByLabelText('nota'), { key: 'Escape' });
  expect(onClose).not.toHaveBeenCalled();
});
