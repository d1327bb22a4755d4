export interface PasswordStrength {
  score: 0 | 1 | 2 | 3 | 4;
  label: string;
  /** A theme colour token for the meter's bars, empty for no password. */
  color: '' | 'bg-semantic-danger' | 'bg-semantic-warning' | 'bg-semantic-success';
}

export function passwordStrength(password: string): PasswordStrength {
  const length = Array.from(password).length;
  if (length === 0) return { score: 0, label: '', color: '' };
  if (length < 6) return { score: 1, label: 'Muy corta', color: 'bg-semantic-danger' };
  if (length < 8) return { score: 2, label: 'Débil', color: 'bg-semantic-warning' };
  // Lower-case letters are no class of their own; accented letters count as "other".
  const classes = [/[A-Z]/, /[0-9]/, /[^A-Za-z0-9]/].filter((re) => re.test(password)).length;
  if (classes >= 2 && length >= 10) return { score: 4, label: 'Fuerte', color: 'bg-semantic-success' };
  if (classes >= 1) return { score: 3, label: 'Moderada', color: 'bg-semantic-warning' };
  return { score: 2, label: 'Débil', color: 'bg-semantic-warning' };
}
