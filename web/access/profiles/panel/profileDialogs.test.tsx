import { fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, expect, it, vi } from 'vitest';
import type { Role } from '@/access/permissions/permissionTypes';
import type { ListedProfile } from '../profileService';

const service = vi.hoisted(() => ({
  createProfile: vi.fn(async () => ({})),
  updateProfile: vi.fn(async () => {}),
  deleteProfile: vi.fn(async () => {}),
  setProfilePin: vi.fn(async () => {}),
}));
vi.mock('../profileService', () => service);

const { ProfileFormDialog } = await import('./ProfileFormDialog');
const { DeleteProfileDialog } = await import('./DeleteProfileDialog');
const { farmCountText } = await import('./ProfilesPanel');

const roles = [
  { id: 'r1', name: 'Capataz' },
  { id: 'r2', name: 'Veterinario' },
] as Role[];
const farms = [
  { id: 'h1', nombre: 'Casa' },
  { id: 'h2', nombre: 'Monte' },
];
const pedro: ListedProfile = {
  id: 'p1',
  display_name: 'Pedro',
  avatar_color: '#10b981',
  role_name: 'Capataz',
  hacienda_count: 1,
  pin_locked_until: null,
  auto_lock_seconds: 300,
};

beforeEach(() => vi.clearAllMocks());

const props = { roles, haciendas: farms, onClose: () => {}, onSaved: vi.fn(), onError: vi.fn() };

it('a new profile needs a 4-6 digit PIN and a farm before anything is sent; letters never show', () => {
  const onError = vi.fn();
  render(<ProfileFormDialog profile={null} {...props} onError={onError} />);
  fireEvent.change(screen.getByLabelText('Nombre'), { target: { value: 'Luis' } });
  const pin = screen.getByLabelText('PIN inicial (4-6 dígitos)') as HTMLInputElement;
  fireEvent.change(pin, { target: { value: '1a2b3' } });
  expect(pin.value).toBe('123');
  fireEvent.click(screen.getByRole('button', { name: 'Crear perfil' }));
  expect(onError).toHaveBeenLastCalledWith('PIN debe ser 4-6 dígitos');
  fireEvent.change(pin, { target: { value: '12345678' } });
  expect(pin.value).toBe('123456');
  fireEvent.click(screen.getByRole('button', { name: 'Crear perfil' }));
  expect(onError).toHaveBeenLastCalledWith('Asigna al menos una finca');
  expect(service.createProfile).not.toHaveBeenCalled();
  fireEvent.click(screen.getByLabelText('Monte'));
  fireEvent.click(screen.getByRole('button', { name: 'Crear perfil' }));
  expect(service.createProfile).toHaveBeenCalledWith('Luis', expect.stringMatching(/^#/), 'r1', '123456', [
    'h2',
  ]);
});

it('an account without farms is told so in the form', () => {
  render(<ProfileFormDialog profile={null} {...props} haciendas={[]} />);
  expect(screen.getByText('No tienes haciendas creadas todavia.')).not.toBeNull();
});

it('editing keeps the auto-lock time, and a role no longer offered must be chosen again', async () => {
  const onSaved = vi.fn();
  const { unmount } = render(<ProfileFormDialog profile={pedro} {...props} onSaved={onSaved} />);
  expect((screen.getByLabelText('Auto-bloqueo (segundos de inactividad)') as HTMLInputElement).value).toBe(
    '300',
  );
  fireEvent.click(screen.getByRole('button', { name: 'Guardar' }));
  await screen.findByRole('button', { name: 'Guardar' });
  expect(service.updateProfile).toHaveBeenCalledWith('p1', 'Pedro', '#10b981', 'r1', 300);
  await vi.waitFor(() => expect(onSaved).toHaveBeenCalledWith('Perfil "Pedro" actualizado'));
  unmount();

  render(<ProfileFormDialog profile={{ ...pedro, role_name: 'Ordeñador' }} {...props} />);
  const save = screen.getByRole('button', { name: 'Guardar' }) as HTMLButtonElement;
  expect(save.disabled).toBe(true);
  fireEvent.change(screen.getByLabelText('Rol'), { target: { value: 'r2' } });
  expect(save.disabled).toBe(false);
});

it('deleting needs the exact name, case and blanks included', () => {
  render(<DeleteProfileDialog profile={pedro} onClose={() => {}} onDone={() => {}} onError={() => {}} />);
  const remove = screen.getByRole('button', { name: 'Eliminar' }) as HTMLButtonElement;
  for (const typed of ['pedro', 'Pedro ', ' Pedro']) {
    fireEvent.change(screen.getByLabelText('Nombre del perfil'), { target: { value: typed } });
    expect(remove.disabled, typed).toBe(true);
  }
  fireEvent.change(screen.getByLabelText('Nombre del perfil'), { target: { value: 'Pedro' } });
  expect(remove.disabled).toBe(false);
});

it.each([
  [0, '0 fincas'],
  [1, '1 finca'],
  [2, '2 fincas'],
])('%i farms → %s', (n, text) => {
  expect(farmCountText(n)).toBe(text);
});
