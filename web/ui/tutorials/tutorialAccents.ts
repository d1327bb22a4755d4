/** Accent names of the tutorials, mapped to the style sheet's colour tokens. */
export const TUTORIAL_ACCENTS: Record<string, string> = {
  blue: 'accent',
  sky: 'accent',
  cyan: 'accent',
  emerald: 'semantic-success',
  green: 'semantic-success',
  teal: 'semantic-success',
  lime: 'semantic-success',
  rose: 'semantic-danger',
  purple: 'semantic-purple',
  violet: 'semantic-purple',
  indigo: 'semantic-purple',
  amber: 'semantic-warning',
  orange: 'semantic-warning',
};

/** The RGB variable behind an accent name; unknown names count as blue. */
export function accentVariable(name: string): string {
  const token = TUTORIAL_ACCENTS[name] ?? 'accent';
  return {
    accent: '--accent-rgb',
    'semantic-success': '--success-rgb',
    'semantic-danger': '--danger-rgb',
    'semantic-purple': '--purple-rgb',
    'semantic-warning': '--warning-rgb',
  }[token]!;
}

/** The accent colour at an opacity, for inline styles. */
export function accentColor(name: string, alpha = 1): string {
  return `rgb(var(${accentVariable(name)}) / ${alpha})`;
}
