/** @type {import('tailwindcss').Config} */
const rgb = (v) => `rgb(var(${v}) / <alpha-value>)`;

export default {
  content: [
    './index.html',
    './app/**/*.{ts,tsx}',
    './ui/**/*.{ts,tsx}',
    './platform/**/*.{ts,tsx}',
    './access/**/*.{ts,tsx}',
    './core/**/*.{ts,tsx}',
    './modules/**/*.{ts,tsx}',
    './reports/**/*.{ts,tsx}',
    './demo/**/*.{ts,tsx}',
    './assistant/**/*.{ts,tsx}',
    './data/**/*.{ts,tsx}',
  ],
  theme: {
    extend: {
      // Colour tokens over the theme variables; most take an opacity suffix (bg-accent/10).
      colors: {
        'surface-main': rgb('--bg-main-rgb'),
        'surface-sidebar': rgb('--bg-sidebar-rgb'),
        'surface-card': 'var(--bg-card)',
        'surface-hover': 'var(--bg-card-hover)',
        'surface-input': 'var(--bg-input)',
        content: rgb('--text-main-rgb'),
        'content-dim': rgb('--text-dim-rgb'),
        'content-muted': rgb('--text-muted-rgb'),
        accent: rgb('--accent-rgb'),
        'accent-hover': rgb('--accent-hover-rgb'),
        'semantic-success': rgb('--success-rgb'),
        'semantic-warning': rgb('--warning-rgb'),
        'semantic-danger': rgb('--danger-rgb'),
        'semantic-purple': rgb('--purple-rgb'),
        // An animal's sex, and the father's and mother's lines.
        'sex-male': rgb('--sex-male-rgb'),
        'sex-female': rgb('--sex-female-rgb'),
        edge: 'var(--border-color)',
        'edge-glass': 'var(--glass-border)',
      },
      // Text in the accent and the semantic colours takes the shade of each that reads on the
      // theme's cards; fills, tints and borders keep the colour itself. `on-warning` reads on a
      // warning fill.
      textColor: {
        accent: rgb('--accent-text-rgb'),
        'semantic-success': rgb('--success-text-rgb'),
        'semantic-warning': rgb('--warning-text-rgb'),
        'semantic-danger': rgb('--danger-text-rgb'),
        'semantic-purple': rgb('--purple-text-rgb'),
        'on-warning': 'var(--on-warning)',
      },
      fontFamily: {
        mono: ['var(--font-mono)'],
        body: ['var(--font-body)'],
      },
    },
  },
  plugins: [],
};
