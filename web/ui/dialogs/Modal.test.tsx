import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Modal } from './Modal';
import { Sheet } from './Sheet';
import { ConfirmModal } from '../notices/ConfirmModal';

// jsdom lays nothing out; count every element as displayed unless it is marked hidden.
beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(HTMLElement.prototype, 'getClientRects').mockImplementation(function (this: HTMLElement) {
    return (this.hidden ? [] : [{}]) as unknown as DOMRectList;
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  document.body.style.overflow = '';
});

const panelOf = () => screen.getByRole('dialog').querySelector<HTMLElement>('[tabindex="-1"]')!;
const tab = (shiftKey = false) => fireEvent.keyDown(document, { key: 'Tab', shiftKey });

function openModal(children: React.ReactNode, onClose = vi.fn(), extra = {}) {
  render(
    <Modal isOpen onClose={onClose} {...extra}>
      {children}
    </Modal>,
  );
  act(() => vi.advanceTimersByTime(50));
  return onClose;
}

describe('modal focus trap', () => {
  const three = (
    <>
      <button type="button">uno</button>
      <button type="button" hidden>
        oculto
      </button>
      <input aria-label="dos" />
      <button type="button" disabled>
        apagado
      </button>
      <button type="button">tres</button>
    </>
  );

  it('takes the focus onto the panel 50 ms after opening', () => {
    openModal(three);
    expect(document.activeElement).toBe(panelOf());
  });

  it('leaves the focus on a field inside the panel that had it before the 50 ms', () => {
    render(
      <Modal isOpen onClose={vi.fn()}>
        {three}
      </Modal>,
    );
    screen.getByLabelText('dos').focus();
    act(() => vi.advanceTimersByTime(50));
    expect(document.activeElement).toBe(screen.getByLabelText('dos'));
  });

  it('Shift+Tab from the panel goes to the last element, and from the first wraps to the last', () => {
    openModal(three);
    tab(true);
    expect(document.activeElement?.textContent).toBe('tres');
    screen.getByText('uno').focus();
    tab(true);
    expect(document.activeElement?.textContent).toBe('tres');
  });

  it('Tab from the last element wraps to the first, and moves as usual in between', () => {
    openModal(three);
    screen.getByText('tres').focus();
    tab();
    expect(document.activeElement?.textContent).toBe('uno');
    const inner = fireEvent.keyDown(document, { key: 'Tab' }); // from the first: not intercepted
    expect(inner).toBe(true);
  });

  it('keeps the focus on a panel with nothing focusable', () => {
    openModal(<p>Solo texto</p>);
    tab();
    tab(true);
    expect(document.activeElement).toBe(panelOf());
  });
});

describe('modal closing', () => {
  it('Escape and a click on the dimmed area ask to close; a click inside does not', () => {
    const onClose = openModal(<button type="button">dentro</button>);
    fireEvent.click(screen.getByText('dentro'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('honours closeOnBackdrop and closeOnEsc set to false', () => {
    const onClose = openModal(<p>x</p>, vi.fn(), { closeOnBackdrop: false, closeOnEsc: false });
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
  });

  it('locks the page scroll and restores what it was, hidden included', () => {
    document.body.style.overflow = 'hidden';
    const { rerender } = render(
      <Modal isOpen onClose={() => {}}>
        x
      </Modal>,
    );
    rerender(
      <Modal isOpen={false} onClose={() => {}}>
        x
      </Modal>,
    );
    expect(document.body.style.overflow).toBe('hidden');
    document.body.style.overflow = 'auto';
    rerender(
      <Modal isOpen onClose={() => {}}>
        x
      </Modal>,
    );
    expect(document.body.style.overflow).toBe('hidden');
    rerender(
      <Modal isOpen={false} onClose={() => {}}>
        x
      </Modal>,
    );
    expect(document.body.style.overflow).toBe('auto');
  });

  it.each([
    [{ size: 'xl' }, 'max-w-[672px]'],
    [{ size: 'sm', className: 'max-w-[896px]' }, 'max-w-[896px]'],
  ])('sizes the panel: %o gives %s', (props, width) => {
    openModal(<p>x</p>, vi.fn(), props);
    expect(panelOf().className).toContain(width);
    expect(panelOf().className.match(/max-w-/g)).toHaveLength(1);
  });
});

it('the sheet traps focus and closes on its backdrop too', () => {
  const onClose = vi.fn();
  render(
    <Sheet isOpen onClose={onClose}>
      <button type="button">a</button>
      <button type="button">b</button>
    </Sheet>,
  );
  act(() => vi.advanceTimersByTime(50));
  tab(true);
  expect(document.activeElement?.textContent).toBe('b');
  fireEvent.click(screen.getByTestId('sheet-backdrop'));
  expect(onClose).toHaveBeenCalledOnce();
});

it.each([
  [
    'modal',
    <Modal key="m" isOpen onClose={() => {}}>
      x
    </Modal>,
  ],
  [
    'sheet',
    <Sheet key="s" isOpen onClose={() => {}}>
      x
    </Sheet>,
  ],
  [
    'confirmation',
    <ConfirmModal key="c" isOpen title="¿Seguro?" message="m" onConfirm={() => {}} onCancel={() => {}} />,
  ],
])('draws the %s at the top of the page, outside the screen that opens it', (_name, dialog) => {
  render(
    <main data-testid="screen" style={{ transform: 'translateY(0)', paddingTop: 24 }}>
      {dialog}
    </main>,
  );
  const frame = screen.getByRole('dialog');
  expect(screen.getByTestId('screen').contains(frame)).toBe(false);
  expect(frame.parentElement).toBe(document.body);
});
