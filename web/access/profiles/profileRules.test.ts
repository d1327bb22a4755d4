import { expect, it } from 'vitest';
import { profileErrorMessage, profileInitials } from './profileRules';

it.each([
  ['ERROR: invalid_pin_format', 'PIN invalido (4-6 digitos).'],
  ['INVALID_OLD_PIN', 'PIN anterior incorrecto.'],
  ['invalid_role', 'Rol invalido.'],
  ['invalid_haciendas', 'Una o mas fincas no te pertenecen.'],
  ['no_haciendas_assigned', 'Asigna al menos una finca.'],
  ['not_authorized', 'No tienes permisos para esta accion.'],
  ['no_account', 'No tienes una cuenta asociada.'],
  [
    'duplicate key value violates unique constraint "local_profiles_display_name_key"',
    'Ya existe un perfil con ese nombre. Usa uno distinto.',
  ],
  [
    'duplicate key value violates unique constraint "otra_key"',
    'duplicate key value violates unique constraint "otra_key"',
  ],
  [
    'El bloqueo automático debe estar entre 30 y 3600 segundos.',
    'El bloqueo automático debe estar entre 30 y 3600 segundos.',
  ],
])('%s → %s', (message, text) => {
  expect(profileErrorMessage(message)).toBe(text);
});

it.each([
  ['Luis', 'LU'],
  ['  luis   pérez  ', 'LP'],
  ['Ana María de la Cruz', 'AC'],
  ['Ñ', 'Ñ'],
  ['', ''],
])('initials of %j → %s', (name, initials) => {
  expect(profileInitials(name)).toBe(initials);
});
