import { expect, it } from 'vitest';
import { saleFieldProblem } from './SaleFormModal';

const good = {
  inicio: '05/03/2025',
  cierre: '12/03/2025',
  litros: 120,
  precioCop: '1800',
  precioUsd: '0.45',
  tasaBcv: '36.5',
  tasaP2p: '',
};

it.each([
  ['no litres', { litros: 0 }, /^Los litros deben ser mayor a 0$/],
  ['no litres and a half-typed date', { litros: -2, inicio: '12/03' }, /^Los litros/],
  ['an empty closing date', { cierre: '' }, /^Las fechas son obligatorias$/],
  ['a half-typed start date', { inicio: '12/03' }, /^Fecha Inicio:/],
  ['a day that does not exist', { cierre: '31/02/2025' }, /^Fecha Cierre:/],
  ['a negative price in pesos', { precioCop: '-1' }, /^El precio en pesos/],
  ['a negative price in dollars', { precioUsd: '-0.5' }, /^El precio en dólares/],
  ['a negative rate', { tasaP2p: '-3' }, /^Las tasas de cambio/],
])('%s is refused, naming the field', (_name, change, message) => {
  expect(saleFieldProblem({ ...good, ...change })).toMatch(message);
});

it('takes a whole sale, an empty rate counting as none', () => {
  expect(saleFieldProblem(good)).toBeNull();
});
