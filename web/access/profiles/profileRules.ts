/** The eight avatar colours a profile may take, in the order the pickers show them. */
export const PROFILE_COLORS = [
  '#6366f1',
  '#10b981',
  '#f59e0b',
  '#ef4444',
  '#8b5cf6',
  '#06b6d4',
  '#ec4899',
  '#84cc16',
] as const;

/** Two letters for an avatar: the first two of one word, or the first of the first and last. */
export function profileInitials(displayName: string): string {
  const words = displayName.trim().split(/\s+/).filter(Boolean);
  if (words.length === 0) return '';
  const letters =
    words.length === 1
      ? [...words[0]].slice(0, 2).join('')
      : [...words[0]][0] + [...words[words.length - 1]][0];
  return letters.toUpperCase();
}

const PROFILE_ERRORS: [test: (m: string) => boolean, text: string][] = [
  [(m) => m.includes('invalid_pin_format'), 'PIN invalido (4-6 digitos).'],
  [(m) => m.includes('invalid_old_pin'), 'PIN anterior incorrecto.'],
  [(m) => m.includes('invalid_role'), 'Rol invalido.'],
  [(m) => m.includes('invalid_haciendas'), 'Una o mas fincas no te pertenecen.'],
  [(m) => m.includes('no_haciendas_assigned'), 'Asigna al menos una finca.'],
  [(m) => m.includes('not_authorized'), 'No tienes permisos para esta accion.'],
  [(m) => m.includes('no_account'), 'No tienes una cuenta asociada.'],
  [
    (m) => m.includes('duplicate key') && m.includes('display_name'),
    'Ya existe un perfil con ese nombre. Usa uno distinto.',
  ],
];

/** The text shown for a failed profile write: a known word of the server's message, or the message. */
export function profileErrorMessage(message: string): string {
  const lower = message.toLowerCase();
  return PROFILE_ERRORS.find(([test]) => test(lower))?.[1] ?? message;
}
