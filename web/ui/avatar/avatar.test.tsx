import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { AvatarPicker } from './AvatarPicker';
import { UserAvatar } from './UserAvatar';
import { requestNotificationPermission } from './notificationPermission';

const USER = 'u-7';
const KEY = `corralix_avatar:${USER}`;

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});

function Both() {
  return (
    <>
      <div data-testid="sidebar">
        <UserAvatar userId={USER} email="rosa@finca.test" size={40} />
      </div>
      <div data-testid="settings">
        <UserAvatar userId={USER} email="rosa@finca.test" size={64} />
      </div>
      <AvatarPicker userId={USER} isOpen onClose={() => {}} />
    </>
  );
}

describe('avatars', () => {
  it('saving "Mujer" 3 stores it and every avatar of the user shows "Rizado" at once', async () => {
    render(<Both />);
    expect(within(screen.getByTestId('sidebar')).getByText('R')).toBeTruthy();
    const save = screen.getByRole('button', { name: 'Guardar' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.click(screen.getByRole('tab', { name: 'Mujer' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Rizado' }));
    expect(screen.getByTestId('avatar-selected-label').textContent).toBe('Rizado');
    fireEvent.click(save);
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ gender: 'female', index: 3 });
    for (const where of ['sidebar', 'settings'])
      expect(within(screen.getByTestId(where)).getByAltText('Avatar').getAttribute('src')).toMatch(
        /female_03/,
      );
  });

  it('opens on "Hombre" with no label for a stored female avatar', () => {
    localStorage.setItem(KEY, JSON.stringify({ gender: 'female', index: 5 }));
    render(<AvatarPicker userId={USER} isOpen onClose={() => {}} />);
    expect(screen.getByRole('tab', { name: 'Hombre' }).getAttribute('aria-selected')).toBe('true');
    expect(screen.queryByTestId('avatar-selected-label')).toBeNull();
    fireEvent.click(screen.getByRole('tab', { name: 'Mujer' }));
    expect(screen.getByTestId('avatar-selected-label').textContent).toBe('Con gafas');
  });

  it('"Quitar avatar" with nothing stored still signals and closes', () => {
    const onClose = vi.fn();
    const heard = vi.fn();
    window.addEventListener(`avatar-updated:${USER}`, heard);
    render(<AvatarPicker userId={USER} isOpen onClose={onClose} />);
    fireEvent.click(screen.getByRole('button', { name: 'Quitar avatar' }));
    expect(heard).toHaveBeenCalledTimes(1);
    expect(onClose).toHaveBeenCalled();
    window.removeEventListener(`avatar-updated:${USER}`, heard);
  });

  it.each(['not json', '{"gender":"x","index":1}', 'null'])(
    'a stored value %s shows the initial',
    (value) => {
      localStorage.setItem(KEY, value);
      render(<UserAvatar userId={USER} email="luis@finca.test" />);
      expect(screen.getByText('L')).toBeTruthy();
    },
  );
});

describe('requestNotificationPermission', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('asks once per session and never after a refusal', async () => {
    const ask = vi.fn(async () => 'granted');
    vi.stubGlobal('Notification', { permission: 'default', requestPermission: ask });
    expect(await requestNotificationPermission()).toBe(true);
    expect(await requestNotificationPermission()).toBe(false);
    expect(ask).toHaveBeenCalledTimes(1);
    sessionStorage.clear();
    vi.stubGlobal('Notification', { permission: 'denied', requestPermission: ask });
    expect(await requestNotificationPermission()).toBe(false);
    expect(ask).toHaveBeenCalledTimes(1);
  });
});
