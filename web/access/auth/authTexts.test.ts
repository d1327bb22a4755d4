import { describe, expect, it } from 'vitest';
import { describeAuthError } from './describeAuthError';
import { passwordStrength } from './passwordStrength';
import { checkNewPassword, describePasswordChangeError, describeRecoveryError } from './passwordUpdateErrors';

const err = (message: string, name = 'AuthApiError') => Object.assign(new Error(message), { name });

describe('describeAuthError', () => {
  it.each([
    [err('Invalid login credentials'), 'Email o contraseña incorrectos. Verifica tus datos.'],
    [err('code: invalid_credentials'), 'Email o contraseña incorrectos. Verifica tus datos.'],
    [err('Email not confirmed'), 'Confirma tu email antes de iniciar sesión. Revisa tu bandeja de entrada.'],
    [err('User already registered'), 'Ya existe una cuenta con este email. Inicia sesión en su lugar.'],
    [err('Password should be at least 8 characters.'), 'La contraseña debe tener al menos 8 caracteres.'],
    [err('debe tener al menos 8'), 'La contraseña debe tener al menos 8 caracteres.'],
    [err('same_password'), 'La nueva contraseña debe ser distinta de la anterior.'],
    [
      err('New password should be different from the old password.'),
      'La nueva contraseña debe ser distinta de la anterior.',
    ],
    // The table is read in order: the length rule's substring comes first.
    [err('Password should be different'), 'La contraseña debe tener al menos 8 caracteres.'],
    [err('Signups not allowed for this instance'), 'Signups not allowed for this instance'],
    [
      err('Unable to validate email address: invalid format'),
      'El email no es válido. Revísalo e intenta de nuevo.',
    ],
    [
      err('Password cannot be longer than 72 characters'),
      'La contraseña es demasiado larga: usa como máximo 72 caracteres.',
    ],
    [
      err('For security purposes, you can only request this after 60 seconds.'),
      'Demasiados intentos. Espera un momento e intenta de nuevo.',
    ],
    // The service's own Spanish refusals reach the user as they are.
    [
      err('Ese correo se parece demasiado al de una cuenta que ya existe; revisa que lo escribiste bien.'),
      'Ese correo se parece demasiado al de una cuenta que ya existe; revisa que lo escribiste bien.',
    ],
    [err('invalid login credentials'), 'invalid login credentials'],
    [err(''), 'Error de conexión. Intenta de nuevo.'],
    [null, 'Error de conexión. Intenta de nuevo.'],
    ['plain text', 'plain text'],
    // An unreachable or silent service reaches the user in Spanish, not as the browser's English.
    [err('Failed to fetch', 'AuthRetryableFetchError'), 'Error de conexión. Intenta de nuevo.'],
    [err('signal timed out', 'TimeoutError'), 'Error de conexión. Intenta de nuevo.'],
  ])('%o → %s', (error, text) => {
    expect(describeAuthError(error)).toBe(text);
  });
});

describe('passwordStrength', () => {
  it.each([
    ['', 0, ''],
    ['abc', 1, 'Muy corta'],
    ['abcdefg', 2, 'Débil'],
    ['abcdefgh', 2, 'Débil'],
    ['Abcdefgh', 3, 'Moderada'],
    ['Abcdefgh1', 3, 'Moderada'],
    ['Abcdefg1!x', 4, 'Fuerte'],
    ['ñandúesbue', 3, 'Moderada'],
  ])('%s scores %i (%s)', (password, score, label) => {
    expect(passwordStrength(password)).toMatchObject({ score, label });
  });
});

describe('password update texts', () => {
  it.each([
    ['short', 'short', 'La contraseña debe tener al menos 8 caracteres.'],
    ['longenough', 'different', 'Las contraseñas no coinciden.'],
    ['longenough', 'longenough', null],
  ])('checks %s / %s', (password, confirmation, text) => {
    expect(checkNewPassword(password, confirmation)).toBe(text);
  });

  it.each([
    [
      err('same_password'),
      'La nueva contraseña debe ser distinta de la anterior.',
      'La nueva contraseña debe ser distinta de la anterior.',
    ],
    [
      err('Password is too weak'),
      'La contraseña es muy débil. Intenta una más larga o con símbolos.',
      'La contraseña es muy débil. Intenta una más larga y compleja.',
    ],
    [
      err('Password should be weak-proof'),
      'La contraseña es muy débil. Intenta una más larga o con símbolos.',
      'La contraseña no cumple los requisitos mínimos.',
    ],
    [
      err('Failed to fetch', 'AuthRetryableFetchError'),
      'Error de conexión. Intenta de nuevo.',
      'Error de conexión. Intenta de nuevo.',
    ],
    ['not an error', 'Error desconocido', 'Error desconocido'],
    [err('Something else'), 'Something else', 'Something else'],
    [
      err('Password cannot be longer than 72 characters'),
      'La contraseña es demasiado larga: usa como máximo 72 caracteres.',
      'La contraseña es demasiado larga: usa como máximo 72 caracteres.',
    ],
  ])('%o → recovery %s, settings %s', (error, recovery, settings) => {
    expect(describeRecoveryError(error)).toBe(recovery);
    expect(describePasswordChangeError(error)).toBe(settings);
  });
});
