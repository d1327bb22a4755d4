/** @type {import('tailwindcss').Config} */
export default {
  content: [
    './index.html',
    './shell/**/*.{ts,tsx}',
    './access/**/*.{ts,tsx}',
    './core/**/*.{ts,tsx}',
    './modules/**/*.{ts,tsx}',
    './reports/**/*.{ts,tsx}',
  ],
  theme: { extend: {} },
  plugins: [],
};
